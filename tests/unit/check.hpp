#pragma once

// What the unit tests share: the listing built the plain way, and a
// comparison of listings that stays short however long they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using bytes = std::vector<unsigned char>;

// The listing of pixels at width xsize built the plain way, one pixel at a
// time, a pixel past the end set: the oracle for the writer's chunked loop.
inline std::string plain(const bytes &pixels, int xsize)
{
	std::string s;
	std::size_t k = 0;
	for (int y = 0; y < 10; y++) {
		s += "\r\nTEXT" + std::to_string(9 - y) + ":";
		for (int x = 0; x < xsize; x++, k++) {
			if (x % 8 == 0)
				s += "\r\n    DB %";
			s += k < pixels.size() && pixels[k] == 0 ? '0' : '1';
		}
	}
	return s;
}

// The bytes of s from at, at most n of them, escaped where not printable.
inline std::string excerpt(const std::string &s, std::size_t at, std::size_t n)
{
	std::string e;
	for (std::size_t k = at; k < s.size() && k < at + n; k++) {
		auto c = static_cast<unsigned char>(s[k]);
		char hex[8];
		std::snprintf(hex, sizeof hex, "\\x%02x", c);
		e += c == '\r'             ? "\\r"
		     : c == '\n'           ? "\\n"
		     : c >= ' ' && c < 127 ? std::string(1, s[k])
					   : hex;
	}
	return e;
}

// Success when got is want; else the two lengths, the first offset where
// they differ and a few bytes of each about it, never the whole of either.
inline testing::AssertionResult same(const std::string &got, const std::string &want)
{
	auto at = static_cast<std::size_t>(
		std::mismatch(got.begin(),
			      got.begin() + static_cast<std::ptrdiff_t>(
						    std::min(got.size(), want.size())),
			      want.begin())
			.first -
		got.begin());
	if (at == got.size() && at == want.size())
		return testing::AssertionSuccess();
	std::size_t from = at < 24 ? 0 : at - 24;
	return testing::AssertionFailure()
	       << "got " << got.size() << " bytes, want " << want.size() << "; first difference at "
	       << at << "\n  got  from " << from << ": \"" << excerpt(got, from, 48)
	       << "\"\n  want from " << from << ": \"" << excerpt(want, from, 48) << "\"";
}
