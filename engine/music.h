// Streamed music: an OGG Vorbis file read whole into memory and decoded by a refill
// thread into a looping buffer of two halves. The stream calls are SoundClip's
// (OpenStream, PlayStream, sound.h); here is the in-memory reader the decoder reads through.
#pragma once

#include "mixer.h"

#include <cstddef>
#include <cstdint>

struct OggVorbis_File;

// A whole file held in memory, read with the meanings of the standard file calls.
struct MemoryFile {
    uint8_t *data = nullptr;
    int64_t length = 0;
    int64_t position = 0;
};

size_t MemoryRead(void *dest, size_t size, size_t count, void *source);  // bytes copied
int MemorySeek(void *source, int64_t offset, int origin);                // SEEK_SET/CUR/END; 0, clamped to the data
int MemoryClose(void *source);                                           // -1: the data stays with its clip
long MemoryTell(void *source);

// Opens the decoder on the whole file in memory through the reader above and gives the
// format it decodes to (16-bit PCM). False, with nothing left open: not OGG Vorbis.
bool OpenMemoryDecoder(MemoryFile *file, OggVorbis_File *decoder, PcmFormat *format);
