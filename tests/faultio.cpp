// A preloaded library that makes the system's file calls fail when the
// environment tells it to, for the end-to-end cases:
//
//   DBPIX_FAULT=RULE[,RULE...]   RULE is CALL@N=ERR or CALL%K=ERR
//
// CALL is read, write, close or seek (lseek); a rule counts only the calls
// on the program's own files, not on standard input, output and error,
// unless CALL ends in +. @N is the Nth call alone, %K the first and every
// Kth after it. ERR is EIO, ENOSPC or EINTR: a read, write or seek then does
// nothing and fails with it; a close closes, as Linux does whatever it
// reports, and fails with it. ERR short makes a read or write move half of
// what it was asked, rounded up. The first rule that hits a call is the one
// taken.
//
//   DBPIX_OPENLOG=FILE           appends each name given to open to FILE,
//                                one a line, before opening it
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum call { rd, wr, cl, sk, calls };

struct rule {
	call c;
	bool all;          // standard input, output and error too
	long first, every; // the first call it hits; 0 once, else its period
	int err;           // 0: short
	long count;        // the calls it has counted
};

rule rules[16];
int nrules;
bool ready;

// The next definition of name, past this library.
template <class F> F next(const char *name)
{
	return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Reads DBPIX_FAULT once; a rule it cannot read ends the program, so that
// a mistyped case cannot pass unfaulted.
void setup()
{
	if (ready)
		return;
	ready = true;
	const char *s = getenv("DBPIX_FAULT");
	if (s == nullptr)
		return;
	static char buf[512];
	strncpy(buf, s, sizeof buf - 1);
	char *save = nullptr;
	for (char *t = strtok_r(buf, ",", &save); t != nullptr; t = strtok_r(nullptr, ",", &save)) {
		rule r{calls, false, 1, 1, 0, 0};
		std::size_t n = strcspn(t, "@%="), len = n;
		if (n > 0 && t[n - 1] == '+') {
			r.all = true;
			len--;
		}
		if (strncmp(t, "read", len) == 0 && len == 4)
			r.c = rd;
		else if (strncmp(t, "write", len) == 0 && len == 5)
			r.c = wr;
		else if (strncmp(t, "close", len) == 0 && len == 5)
			r.c = cl;
		else if (strncmp(t, "seek", len) == 0 && len == 4)
			r.c = sk;
		char *p = t + n;
		if (*p == '@') {
			r.first = strtol(p + 1, &p, 10);
			r.every = 0;
		} else if (*p == '%') {
			r.every = strtol(p + 1, &p, 10);
		} else {
			abort();
		}
		if (*p++ != '=' || r.c == calls || r.first < 1 || (t[n] == '%' && r.every < 1) ||
		    nrules == 16)
			abort();
		if (strcmp(p, "EIO") == 0)
			r.err = EIO;
		else if (strcmp(p, "ENOSPC") == 0)
			r.err = ENOSPC;
		else if (strcmp(p, "EINTR") == 0)
			r.err = EINTR;
		else if (strcmp(p, "short") == 0 && r.c != cl && r.c != sk)
			r.err = 0;
		else
			abort();
		rules[nrules++] = r;
	}
}

// Counts a call c on h in every rule it is for; the first rule that hits
// it, or null.
const rule *hit(call c, int h)
{
	setup();
	const rule *hits = nullptr;
	for (int i = 0; i < nrules; i++) {
		rule &r = rules[i];
		if (r.c != c || (h <= 2 && !r.all))
			continue;
		long k = ++r.count;
		if (hits == nullptr && k >= r.first &&
		    (r.every == 0 ? k == r.first : (k - r.first) % r.every == 0))
			hits = &r;
	}
	return hits;
}

// Makes the read or write real(h, buf, n) as the rule r that hit it says:
// for half of n, rounded up, or failing with its error; whole without one.
template <class F, class B> ssize_t as(const rule *r, F real, int h, B buf, std::size_t n)
{
	if (r == nullptr)
		return real(h, buf, n);
	if (r->err == 0)
		return real(h, buf, n - n / 2);
	errno = r->err;
	return -1;
}

} // namespace

extern "C" ssize_t read(int h, void *buf, std::size_t n)
{
	static auto real = next<ssize_t (*)(int, void *, std::size_t)>("read");
	return as(hit(rd, h), real, h, buf, n);
}

extern "C" ssize_t write(int h, const void *buf, std::size_t n)
{
	static auto real = next<ssize_t (*)(int, const void *, std::size_t)>("write");
	return as(hit(wr, h), real, h, buf, n);
}

extern "C" int close(int h)
{
	static auto real = next<int (*)(int)>("close");
	const rule *r = hit(cl, h);
	int st = real(h);
	if (r != nullptr) {
		errno = r->err;
		return -1;
	}
	return st;
}

extern "C" off_t lseek(int h, off_t to, int whence)
{
	static auto real = next<off_t (*)(int, off_t, int)>("lseek");
	if (const rule *r = hit(sk, h)) {
		errno = r->err;
		return -1;
	}
	return real(h, to, whence);
}

extern "C" int open(const char *name, int flags, ...)
{
	static auto real = next<int (*)(const char *, int, ...)>("open");
	mode_t mode = 0;
	if ((flags & O_CREAT) != 0) {
		va_list ap;
		va_start(ap, flags);
		mode = static_cast<mode_t>(va_arg(ap, unsigned));
		va_end(ap);
	}
	if (const char *log = getenv("DBPIX_OPENLOG")) {
		static auto wr = next<ssize_t (*)(int, const void *, std::size_t)>("write");
		int h = real(log, O_WRONLY | O_CREAT | O_APPEND, 0666);
		if (h < 0 || wr(h, name, strlen(name)) < 0 || wr(h, "\n", 1) < 0)
			abort();
		next<int (*)(int)>("close")(h);
	}
	return real(name, flags, mode);
}
