// The host layer of src/host.hpp over the files of memhost.hpp.
#include "memhost.hpp"

#include "host.hpp"

#include <algorithm>
#include <cstring>

namespace mem {

std::map<std::string, std::string> files;
std::vector<std::string> said;
std::vector<call> calls;

namespace {

struct handle {
	std::string *file; // null once closed
	std::size_t pos;
	bool out;
};

schedule plan;
std::vector<handle> handles;
int counts[5]; // the calls made so far: opens, reads, writes, closes, seeks

// Counts a call of the kind k and tells whether f makes it fail.
bool fails(int k, const fault &f)
{
	int n = ++counts[k];
	return (f.when == fault::once && n == f.n) || (f.when == fault::from && n >= f.n);
}

// How many of n bytes a call that moves p moves.
std::size_t cut(std::size_t n, part p)
{
	return p == part::one ? std::min<std::size_t>(n, 1) : p == part::half ? n - n / 2 : n;
}

// The open handle h, of the direction out, or null.
handle *find(int h, bool out)
{
	auto k = static_cast<std::size_t>(h - 3);
	if (h < 3 || k >= handles.size() || handles[k].file == nullptr || handles[k].out != out)
		return nullptr;
	return &handles[k];
}

// A new handle on file.
int add(std::string &file, bool out)
{
	handles.push_back({&file, 0, out});
	return static_cast<int>(handles.size()) + 2;
}

} // namespace

void reset(const schedule &s)
{
	files.clear();
	said.clear();
	calls.clear();
	handles.clear();
	plan = s;
	std::fill(std::begin(counts), std::end(counts), 0);
}

int opened()
{
	return static_cast<int>(std::count_if(handles.begin(), handles.end(),
					      [](const handle &h) { return h.file; }));
}

} // namespace mem

using namespace mem;

void args(int &, char **&) {}

int openin(const char *name)
{
	bool failed = fails(0, plan.open);
	calls.push_back({'o', 0, failed});
	auto f = files.find(name);
	return failed || f == files.end() ? -1 : add(f->second, false);
}

int openout(const char *name)
{
	bool failed = fails(0, plan.open);
	calls.push_back({'o', 0, failed});
	if (failed)
		return -1;
	std::string &f = files[name];
	f.clear();
	return add(f, true);
}

std::ptrdiff_t readsome(int h, void *buf, std::size_t n)
{
	handle *p = find(h, false);
	bool failed = fails(1, plan.read) || p == nullptr;
	std::size_t k = 0;
	if (!failed && p->pos < p->file->size()) {
		k = cut(std::min(n, p->file->size() - p->pos), plan.reads);
		std::memcpy(buf, p->file->data() + p->pos, k);
		p->pos += k;
	}
	calls.push_back({'r', k, failed});
	return failed ? -1 : static_cast<std::ptrdiff_t>(k);
}

std::size_t writesome(int h, const void *buf, std::size_t n)
{
	handle *p = find(h, true);
	bool failed = fails(2, plan.write) || p == nullptr || n == 0;
	std::size_t k = failed ? 0 : cut(n, plan.writes);
	if (k > 0) {
		if (p->file->size() < p->pos + k)
			p->file->resize(p->pos + k);
		std::memcpy(p->file->data() + p->pos, buf, k);
		p->pos += k;
	}
	calls.push_back({'w', k, failed});
	return k;
}

seek seekin(int h, unsigned long pos)
{
	handle *p = find(h, false);
	if (fails(4, plan.seek) || p == nullptr)
		return seek::failed;
	if (plan.pipe)
		return seek::unseekable;
	p->pos = pos;
	return seek::done;
}

// Like a real close, a failing one lets the handle go all the same.
bool closeout(int h)
{
	handle *p = find(h, true);
	bool failed = fails(3, plan.close) || p == nullptr;
	if (p != nullptr)
		p->file = nullptr;
	calls.push_back({'c', 0, failed});
	return !failed;
}

void closein(int h)
{
	if (handle *p = find(h, false))
		p->file = nullptr;
}

const char eol[] = "\n";

// One call a line: the line without its break, or all of it when the break
// is missing, so that a comparison shows it.
void console(const char *buf, std::size_t n)
{
	std::string s(buf, n);
	if (!s.empty() && s.back() == '\n')
		s.pop_back();
	said.push_back(s);
}
