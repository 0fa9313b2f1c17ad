#pragma once
// Reading the gateway's arguments. Each reader reports its own Scilab error and returns false when
// the argument is not what it expects.

// A string obtained from Scilab, released with Scilab's allocator when it goes.
class SciString {
public:
  SciString() = default;
  SciString(const SciString&) = delete;
  SciString& operator=(const SciString&) = delete;
  ~SciString();
  char* get() const { return s_; }
  char** slot() { return &s_; }

private:
  char* s_ = nullptr;
};

// The single string at addr; "%s: Error, a single string expected.\n" otherwise.
bool readSingleString(char* fname, void* pvApiCtx, int* addr, SciString& out);
// The same for the input argument at position pos.
bool singleStringArgument(char* fname, void* pvApiCtx, int pos, SciString& out);

// A real scalar truncated toward zero to a 32-bit integer; false when it is not finite or too large.
bool truncatedInt(double d, int& out);
