/*
 * The heap a read-only open keeps, measured with mallinfo2() before the
 * open and while the file is open:
 *
 * - a file of N equally spaced segments (one per flush, 10 doubles each,
 *   version 4712), in bytes per segment, at N/10 and N segments: a run of
 *   equally spaced chunks needs no memory per segment;
 * - a file of C channels, each with a unit property and 10 doubles in each
 *   of two segments, in bytes per
 *   channel after the open and after a buffered read that takes every
 *   object into the handle, beside the bytes per channel its index file
 *   holds.
 *
 * The files are in memory. Heap figures do not depend on the machine's
 * load, but the rounds still give medians.
 *
 *   memory_bench [--quick] [--rounds R] [--dir DIR] [--segments N] [--channels C]
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench_common.h"
#include "zarf.h"

enum { kValues = 10, kChannelSegments = 2 };

typedef struct {
  char path[4096];
  uint64_t objects; /* segments or channels */
} memory_context;

static double heap_per_object_open(void* context) {
  const memory_context* c = context;
  uint64_t file = 0;
  const int64_t before = bench_heap_bytes();
  CHECK(ZrfFileOpenExU_NT(c->path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  const int64_t after = bench_heap_bytes();
  CHECK(ZrfFileClose_NT(file));
  return (double)(after - before) / (double)c->objects;
}

static double heap_per_object_read(void* context) {
  const memory_context* c = context;
  uint64_t file = 0;
  uint32_t status = 0;
  const int64_t before = bench_heap_bytes();
  CHECK(ZrfFileOpenExU_NT(c->path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  const int64_t after = bench_heap_bytes();
  CHECK(ZrfFileClose_NT(file));
  return (double)(after - before) / (double)c->objects;
}

static double segments_figure(const bench_options* options, uint64_t segments) {
  memory_context c = {.objects = segments};
  const bench_run run = heap_per_object_open;
  double per_segment = 0;
  bench_temp_path(c.path, sizeof c.path, "memory_bench_segments", ".zarf");
  bench_write_segments(c.path, ZRF_FORMAT_VERSION_4712, segments, kValues);
  bench_interleave(options->rounds, 1, &run, &c, &per_segment);
  bench_remove_file(c.path);
  return per_segment;
}

static void write_channels(const char* path, uint64_t channels) {
  uint64_t file = 0, object = 0;
  char channel_path[64];
  double block[kValues];
  for (int k = 0; k < kValues; ++k) block[k] = k;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4712, &file));
  for (int segment = 0; segment < kChannelSegments; ++segment) {
    for (uint64_t ch = 0; ch < channels; ++ch) {
      bench_channel_path(channel_path, sizeof channel_path, (int)ch);
      CHECK(ZrfObjCreateOrGetU_NT(channel_path, file, &object));
      if (segment == 0) CHECK(ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, "V", file, object));
      CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kValues, block, file, object));
    }
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
}

int main(int argc, char** argv) {
  bench_options options;
  uint64_t segments = 1000000, channels = 10000;
  memory_context c;
  char title[256], index_path[4200];
  const bench_run runs[2] = {heap_per_object_open, heap_per_object_read};
  double per_channel[2];

  bench_options_init(&options, BENCH_IN_MEMORY, 3);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--segments") && i + 1 < argc) {
      segments = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--channels") && i + 1 < argc) {
      channels = strtoull(argv[++i], NULL, 10);
    } else {
      bench_usage(argv[0], "[--segments N] [--channels C]");
    }
  }
  if (options.quick) segments = 10000, channels = 200;
  if (segments < 10) segments = 10;
  if (channels < 1) channels = 1;

  snprintf(title, sizeof title, "heap after a read-only open: %llu equally spaced segments of %d doubles",
           (unsigned long long)segments, kValues);
  bench_print_setup(&options, title);
  const double small = segments_figure(&options, segments / 10), large = segments_figure(&options, segments);
  printf("  %-44s %12.2f B per segment\n", "heap, a tenth of the segments", small);
  printf("  %-44s %12.2f B per segment   (target <= 1)\n", "heap, all segments", large);

  snprintf(title, sizeof title, "heap per channel: %llu channels with a property, %d doubles in each of %d segments",
           (unsigned long long)channels, kValues, kChannelSegments);
  bench_print_setup(&options, title);
  c.objects = channels;
  bench_temp_path(c.path, sizeof c.path, "memory_bench_channels", ".zarf");
  write_channels(c.path, channels);
  snprintf(index_path, sizeof index_path, "%s_index", c.path);
  const double index_per_channel = (double)bench_file_size(index_path) / (double)channels;
  bench_interleave(options.rounds, 2, runs, &c, per_channel);
  bench_remove_file(c.path);
  printf("  %-44s %12.1f B per channel\n", "heap after the open", per_channel[0]);
  printf("  %-44s %12.1f B per channel\n", "heap after the open and a buffered read", per_channel[1]);
  printf("  %-44s %12.1f B per channel\n", "index file", index_per_channel);
  bench_print_ratio("after open / index file", per_channel[0] / index_per_channel, "<= 3");
  bench_print_ratio("after buffered read / index file", per_channel[1] / index_per_channel, "<= 3");
  return 0;
}
