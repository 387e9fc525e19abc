/*
 * Passes each call on to the Windows registry. The RegistryKey pointer is really an HKEY in
 * disguise, so it must never be dereferenced or deleted, only handed back to these functions and
 * released through CloseRegistryKey.
 */
#include "platform/registry.h"

#include <windows.h>

// A key is the registry's own handle.
struct RegistryKey;

RegistryKey* OpenRegistryKey(RegistryRoot, const char* path) {
  HKEY key = nullptr;
  // Reading needs no more than KEY_READ, which every user has.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return reinterpret_cast<RegistryKey*>(key);
}

bool ReadRegistryValue(RegistryKey* key, const char* name, uint8_t* data, uint32_t* size,
                       RegistryValueKind* kind) {
  DWORD type = 0;
  // A local copy takes the length the call reports, so *size changes only on success.
  DWORD length = *size;
  if (RegQueryValueExA(reinterpret_cast<HKEY>(key), name, nullptr, &type, data, &length) !=
      ERROR_SUCCESS) {
    return false;
  }
  *size = length;
  *kind = type == REG_SZ     ? RegistryValueKind::kText
          : type == REG_DWORD ? RegistryValueKind::kNumber
                              : RegistryValueKind::kOther;
  return true;
}

void CloseRegistryKey(RegistryKey* key) { RegCloseKey(reinterpret_cast<HKEY>(key)); }

std::string SettingsStoreName() {
  return "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Proofing Tools";
}
