#include "platform/files.h"

#include <windows.h>

void InitFiles() {}

std::FILE* OpenInputFile(const char* path) { return std::fopen(path, "rb"); }

// Text mode writes every line feed as CR LF.
std::FILE* CreateOutputFile(const char* name) { return std::fopen(name, "wt"); }

int64_t FileSize(std::FILE* file) {
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  const int64_t size = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

bool WriteOutputText(std::FILE* file, const uint8_t* text, std::size_t length) {
  if (std::fwrite(text, 1, length, file) != length) return false;
  return std::fflush(file) == 0;
}

namespace {

bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  const HANDLE file =
      CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return got;
}

}  // namespace

bool IsSameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION info_a, info_b;
  if (!FileIdentity(a, &info_a) || !FileIdentity(b, &info_b)) return false;
  return info_a.dwVolumeSerialNumber == info_b.dwVolumeSerialNumber &&
         info_a.nFileIndexHigh == info_b.nFileIndexHigh &&
         info_a.nFileIndexLow == info_b.nFileIndexLow;
}
