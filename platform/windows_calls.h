// Every file-system call of the Windows platform file, as swappable pointers:
// tests replace one to make it fail the way disks and file systems do (a full
// disk, a short write, a name already taken, a move refused, a flush that
// fails, a read that fails midway, a file that will not open for reading) and
// put the real one back afterwards. Plain C types, so no system header leaks:
// a handle is a HANDLE, `unsigned long` a DWORD, and a failing call sets the
// thread's last error as the real one does.
#pragma once

namespace hcapair {

struct WindowsCalls {
  // CreateFileW with every sharing mode and normal attributes; `access` and
  // `disposition` as it takes them. INVALID_HANDLE_VALUE when it fails.
  void* (*open)(const wchar_t* path, unsigned long access,
                unsigned long disposition);
  // ReadFile and WriteFile, synchronous; nonzero when they succeed.
  int (*read)(void* handle, void* buffer, unsigned long size,
              unsigned long* got);
  int (*write)(void* handle, const void* data, unsigned long size,
               unsigned long* written);
  int (*flush)(void* handle);  // FlushFileBuffers
  int (*close)(void* handle);  // CloseHandle
  // The exclusive lock, and its release, on the one byte that serialises
  // appenders (LockFileEx, UnlockFileEx), and the move to the end of the
  // file that follows it (SetFilePointerEx).
  int (*lock)(void* handle);
  int (*unlock)(void* handle);
  int (*seek_end)(void* handle);
  int (*move)(const wchar_t* from, const wchar_t* to,
              unsigned long flags);          // MoveFileExW
  int (*remove)(const wchar_t* path);        // DeleteFileW
  unsigned long (*file_type)(void* handle);  // GetFileType
  unsigned long (*process_id)();             // GetCurrentProcessId
};

// The calls in use; starts with the real ones. Not for use while another
// thread calls the platform.
WindowsCalls& windows_calls();
WindowsCalls real_windows_calls();

}  // namespace hcapair
