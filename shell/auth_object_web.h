// CAuthObjectWeb: what the login layer tells the rest of the program about the logged-in
// account: its level-2 state (the account's level-2 flag) and its velk id (the user id as
// text). Nothing here logs in to level-2 quotes yet, so the level-2 state only mirrors the flag
// the login reply carried.
//
// Thread safety: reads the user store; UI thread, like the store's writers.
#pragma once

#include <cstdint>
#include <string>

class CAuthObjectWeb {
 public:
  // 1 while the logged-in account holds the level-2 right, else 0.
  static int32_t Level2State();
  // The logged-in user's id in decimal; empty while nobody is logged in.
  static std::wstring VelkId();
  // The account name the level-2 quote login answered with; empty until such a login has
  // answered (none does yet, so the pages' USERNAME is empty).
  static std::wstring Level2AccountName();
  // Kept by that login's reply handler; an empty name forgets it.
  static void SetLevel2AccountName(const std::wstring& name);
  // Installs both as the user store's level-2 hook and the network adapter's velk-id hook
  // (the adapter's other hooks stay).
  static void InstallHooks();
};
