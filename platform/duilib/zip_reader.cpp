/*
 * Reads entries from a zip archive held in memory, by giving minizip a set of file callbacks that
 * work on a string instead of a disk file. Read and Names each open the archive afresh, walk its
 * entries from the first and close it, so no position is kept between calls. The string must stay
 * alive and unchanged while a handle is open.
 */
#include "zip_reader.h"

#include <cstring>

#include <minizip/unzip.h>

namespace DuiLib {

namespace {

struct MemFile {
  const std::string* data;
  uint64_t pos;
};

// The opaque pointer is the archive string. The new cursor belongs to minizip until MemClose
// deletes it.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) {
  return new MemFile{static_cast<const std::string*>(opaque), 0};
}

// Reads are cut at the end of the data: with 10 bytes and position 8, a request for 5 returns 2.
uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* f = static_cast<MemFile*>(stream);
  uint64_t left = f->data->size() > f->pos ? f->data->size() - f->pos : 0;
  uLong n = static_cast<uLong>(size < left ? size : left);
  if (n) std::memcpy(buf, f->data->data() + f->pos, n);
  f->pos += n;
  return n;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemFile*>(stream)->pos; }

// Seeking exactly to the end is allowed; beyond it the call fails and the position stays as it
// was.
long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<MemFile*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = f->pos;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) base = f->data->size();
  uint64_t pos = base + offset;
  if (pos > f->data->size()) return -1;
  f->pos = pos;
  return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf stream) {
  delete static_cast<MemFile*>(stream);
  return 0;
}

int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

unzFile OpenMem(const std::string* data) {
  zlib_filefunc64_def fns{};
  fns.zopen64_file = MemOpen;
  fns.zread_file = MemRead;
  fns.zwrite_file = MemWrite;
  fns.ztell64_file = MemTell;
  fns.zseek64_file = MemSeek;
  fns.zclose_file = MemClose;
  fns.zerror_file = MemError;
  // The const is dropped only to fit the field's type; the callbacks never write to the string.
  fns.opaque = const_cast<std::string*>(data);
  return unzOpen2_64("mem", &fns);
}

}  // namespace

// Makes names comparable: "\Skin\Main.XML" becomes "skin/main.xml". Only ASCII letters are
// lowered.
std::string NormalizeEntryName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '\\') c = '/';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  while (!out.empty() && out[0] == '/') out.erase(0, 1);
  return out;
}

// The first entry whose normalised name matches decides the result. On failure the output is left
// empty.
bool ZipReader::Read(const std::string& name, std::string* out) const {
  unzFile zf = OpenMem(&bytes_);
  if (!zf) return false;
  std::string want = NormalizeEntryName(name);
  bool found = false;
  for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
    char fname[512];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zf, &info, fname, sizeof(fname), nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    if (NormalizeEntryName(fname) != want) continue;
    // Checked before the buffer is allocated, since the size comes from the archive.
    if (info.uncompressed_size > kMaxEntryBytes) break;
    if (unzOpenCurrentFile(zf) != UNZ_OK) break;
    out->assign(static_cast<size_t>(info.uncompressed_size), '\0');
    int n = out->empty() ? 0 : unzReadCurrentFile(zf, &(*out)[0], static_cast<unsigned>(out->size()));
    // An empty entry counts as found. Closing after a full read also verifies the checksum, so
    // damaged data is rejected.
    found = n == static_cast<int>(out->size()) && unzCloseCurrentFile(zf) == UNZ_OK;
    break;
  }
  unzClose(zf);
  if (!found) out->clear();
  return found;
}

// Names come back as stored, not normalised; an error midway returns those gathered so far.
std::vector<std::string> ZipReader::Names() const {
  std::vector<std::string> names;
  unzFile zf = OpenMem(&bytes_);
  if (!zf) return names;
  for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
    char fname[512];
    if (unzGetCurrentFileInfo64(zf, nullptr, fname, sizeof(fname), nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    names.emplace_back(fname);
  }
  unzClose(zf);
  return names;
}

}  // namespace DuiLib
