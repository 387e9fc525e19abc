// The settings store: keys and named values as the Windows registry holds
// them under HKEY_LOCAL_MACHINE. On Windows it is the registry; on POSIX a
// text file in the REGEDIT4 format, found through VERNA_REGISTRY, then
// verna.reg beside the executable, then /etc/verna/verna.reg.
#ifndef VERNA_PLATFORM_REGISTRY_H_
#define VERNA_PLATFORM_REGISTRY_H_

#include <cstdint>
#include <string>

enum class RegistryRoot { kLocalMachine };

// REG_SZ, REG_DWORD, and every other type.
enum class RegistryValueKind { kText, kNumber, kOther };

struct RegistryKey;

// Opens a key for reading only; key names compare without regard to ASCII
// case. Null when the key, or the whole store, cannot be opened.
RegistryKey* OpenRegistryKey(RegistryRoot root, const char* path);

// Reads the value `name` of the key into `data`, which holds `*size` bytes:
// a text comes with its NUL, a number as 4 little-endian bytes. On success
// `*size` is the count of bytes written. False, and `data` untouched, when
// the value is missing or longer than `*size`.
bool ReadRegistryValue(RegistryKey* key, const char* name, uint8_t* data, uint32_t* size,
                       RegistryValueKind* kind);

void CloseRegistryKey(RegistryKey* key);

// Where the settings are kept, as the help shows it: the store file's path
// on POSIX, the registry key's on Windows.
std::string SettingsStoreName();

#endif  // VERNA_PLATFORM_REGISTRY_H_
