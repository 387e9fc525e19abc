#include "platform/mapped_file.h"

#include <windows.h>

bool MapFile(const char* path, MappedFile* file) {
  *file = MappedFile{};
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  const void* view = nullptr;
  // A device or a pipe is never mapped, nor an empty file (Windows cannot).
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
    HANDLE mapping = CreateFileMappingA(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      // The view keeps the mapping open.
      CloseHandle(mapping);
    }
  }
  CloseHandle(handle);
  if (view == nullptr) return false;
  file->bytes = static_cast<const char*>(view);
  file->size = static_cast<size_t>(size.QuadPart);
  return true;
}

void UnmapFile(MappedFile* file) {
  if (file->bytes != nullptr) UnmapViewOfFile(file->bytes);
  *file = MappedFile{};
}
