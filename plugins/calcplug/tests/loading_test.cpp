// The built shared library: how the kernel opens it, what it exports and what it needs.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "testing/calc_host/calc_host.h"

namespace {

// Inspects the built shared library from outside, first as a file and then as a loaded plug-in.
// ReadDynamic walks the ELF section table and collects exported symbol names and needed libraries
// into this struct, which one test compares with fixed lists. The other test opens the library,
// runs a calculation through a host, and then unloads it while environments are still alive.
struct DynamicInfo {
  std::set<std::string> exported;  // defined global symbols
  std::set<std::string> needed;
};

// Gives back an empty result for a file too short for a header, one that is not 64-bit, or one
// whose section table runs past its end. The caller's comparison with a non-empty export list then
// fails, so an unreadable library cannot pass.
DynamicInfo ReadDynamic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DynamicInfo info;
  if (image.size() < sizeof(Elf64_Ehdr)) return info;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  // The section count is widened to 64 bits before multiplying, so the table's size is computed at
  // full width.
  if (eh->e_ident[EI_CLASS] != ELFCLASS64 ||
      eh->e_shoff + static_cast<uint64_t>(eh->e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
    return info;
  }
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(image.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    const Elf64_Shdr& s = sh[i];
    // For the dynamic symbol and dynamic sections, sh_link is the index of the string table their
    // name offsets refer to. Sections of other types never use this pointer.
    const char* strings = image.data() + sh[s.sh_link].sh_offset;
    if (s.sh_type == SHT_DYNSYM) {
      const auto* sym = reinterpret_cast<const Elf64_Sym*>(image.data() + s.sh_offset);
      for (size_t k = 0; k < s.sh_size / sizeof(Elf64_Sym); ++k) {
        const int bind = ELF64_ST_BIND(sym[k].st_info);
        // Undefined symbols are imports and are left out. Weak ones count as exports too, since
        // other modules can bind to them just like global ones.
        if (sym[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK) &&
            ELF64_ST_VISIBILITY(sym[k].st_other) == STV_DEFAULT && sym[k].st_name != 0) {
          info.exported.insert(strings + sym[k].st_name);
        }
      }
    } else if (s.sh_type == SHT_DYNAMIC) {
      const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(image.data() + s.sh_offset);
      // DT_NULL ends the list; the section may hold spare entries after it.
      for (size_t k = 0; k < s.sh_size / sizeof(Elf64_Dyn) && dyn[k].d_tag != DT_NULL; ++k) {
        if (dyn[k].d_tag == DT_NEEDED) info.needed.insert(strings + dyn[k].d_un.d_val);
      }
    }
  }
  return info;
}

TEST(SharedLibrary, ExportsOnlyTheEntryPointsAndNeedsOnlyRuntimes) {
  const DynamicInfo info = ReadDynamic(CALCPLUG_SO_PATH);
  // Compared as a whole set, so an additional visible symbol fails the test just as a missing one
  // does.
  EXPECT_EQ(info.exported, (std::set<std::string>{"CalcPlugAbiVersion", "RegisterExternCalc",
                                                   "NotifyDelICalcKernel", "RegisterTailForms"}));
  const std::set<std::string> allowed = {"libc.so.6", "libm.so.6", "libstdc++.so.6",
                                         "libgcc_s.so.1", "libgomp.so.1",
                                         // clang's OpenMP run time (CI's clang-built tree)
                                         "libomp.so.5",
                                         // sanitizer builds only
                                         "libasan.so.8", "libubsan.so.1", "libtsan.so.2"};
  // Without this check an empty set would make the loop below pass without testing anything.
  EXPECT_FALSE(info.needed.empty());
  for (const std::string& lib : info.needed) EXPECT_TRUE(allowed.count(lib)) << lib;
}

TEST(SharedLibrary, LoadsRegistersAndUnloadsWithEnvironmentsLeft) {
  std::string error;
  auto plugin = calc_host::LoadedPlugin::Open(CALCPLUG_SO_PATH, &error);
  ASSERT_TRUE(plugin) << error;
  EXPECT_EQ(plugin->exports().abi_version(), fc::kAbiVersion);
  {
    calc_host::CalcHost host(plugin->exports());
    EXPECT_FALSE(host.rows().empty());
    const fc::CalcFunctionRecord* ma = host.Find("MA", 2);
    ASSERT_NE(ma, nullptr);
    auto kernel = host.NewKernel();
    kernel->SetBarCount(4);
    const auto r = host.Call(*kernel, "MA", {calc_host::Arg::Series({1, 2, 3, 4}),
                                             calc_host::Arg::Number(2)});
    // The two-bar average at the last bar is (3 + 4) / 2 = 3.5.
    EXPECT_FLOAT_EQ(r.out[3], 3.5f);
    kernel.reset();
  }
  // The host's destructor sent the kernel-less deletion. Environments created after it are
  // left alive on purpose: unloading must release them (a leak checker reports it otherwise).
  for (int i = 0; i < 3; ++i) {
    fc::CalcKernelContext leftover{};
    // Each context gets its own name, left0 to left2, and lives only for one pass of the loop.
    std::snprintf(leftover.kernel_name, sizeof leftover.kernel_name, "left%d", i);
    leftover.bar_count = 10;
    EXPECT_EQ(plugin->exports().notify(&leftover, fc::kNotifyCreated, 0, 0), 0);
    EXPECT_EQ(plugin->exports().notify(&leftover, fc::kNotifyDataLength, 0, 0), 0);
  }
  // Must stay last: the function pointers from exports() point into the library and cannot be
  // called once it is unloaded.
  plugin.reset();
}

}  // namespace
