// Decoding of LZMA blocks as the data-file downloads carry them: 5 property bytes followed by a
// stream that ends with the end marker; the unpacked size is not stored. The output never grows
// beyond a settable limit, so a small block that claims to unpack to gigabytes fails instead
// of exhausting the machine. Thread-safe (the limit is atomic).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// True when the whole stream was decoded; output then holds exactly the decoded bytes. An
// output that is not empty on entry gives the first guess of the unpacked size (otherwise the
// packed size); the guess doubles until the stream fits. After a decoding failure output is
// empty. A null or empty input returns false without touching output.
bool DecompressLzmaToVector(const uint8_t* data, int length, std::vector<uint8_t>& output);

// Largest unpacked size accepted (default 256 MiB).
void SetLzmaOutputLimit(size_t bytes);
size_t LzmaOutputLimit();
