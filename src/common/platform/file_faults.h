#pragma once
// A seam for the tests of the saves: the calls that create, open, reserve
// and write a file go through here, so a test can make one of them fail with
// the system error that a full disk, a quota or a refusing folder gives.
namespace vorn::platform {

enum class FileCall {
  Create,   // a save's temporary, created beside the file
  Open,     // the file itself, opened to be written in place
  Reserve,  // room for the new length, taken before writing in place
  Write,    // bytes written to either
};

// The call of that kind after `skip` successful ones fails, once, with
// `error`: an errno value, a Win32 error code on Windows.
void InjectFileFault(FileCall call, int error, int skip = 0);
void ClearFileFaults();

// For the platform layer: the error this call is to fail with, or 0.
int TakeFileFault(FileCall call);

}  // namespace vorn::platform
