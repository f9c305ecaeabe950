/*
 * zarf_constants.h: public constants and value types of libzarf.
 *
 * Data type codes, open modes and flags, format versions, the flag words
 * and enumerations taken by the exported functions, the error codes that
 * the _NT twins return, and the value layouts that callers pass by pointer.
 * Valid C99 and C++; declares no functions.
 */
#ifndef ZARF_CONSTANTS_H
#define ZARF_CONSTANTS_H

#include <stdint.h>

/* ---- Value types -------------------------------------------------------- */

/* Boolean result or output: one byte, 0 or 1. */
typedef uint8_t zrfBool;

/* Timestamp (ZRF_TYPE_TIMESTAMP): one signed 128-bit fixed-point number of
   seconds; seconds is the upper half, fraction the lower half in units of
   2^-64 s. Stored fraction first. */
typedef struct zrfTimestamp {
  uint64_t fraction;
  int64_t seconds;
} zrfTimestamp;

/* Complex values (ZRF_TYPE_COMPLEX64, ZRF_TYPE_COMPLEX128): real part first. */
typedef struct zrfComplex64 {
  float re;
  float im;
} zrfComplex64;

typedef struct zrfComplex128 {
  double re;
  double im;
} zrfComplex128;

/* Callbacks of the asynchronous I/O registration functions. They are accepted
   and never called on this platform. */
typedef void (*zrfAdvAutoDelFunc)(void* context);
typedef void (*zrfLoanReleaseFunc)(void* data_ref, void* context);
typedef void (*zrfLoanUnlockFunc)(void* data_ref, void* context);

/* ---- Sentinel values ---------------------------------------------------- */

/* Object id meaning "no object" (also returned by lookups that find nothing). */
#define ZRF_OBJ_NONE UINT64_C(0xFFFFFFFFFFFFFFFF)
/* Property id returned by the property lookups when the name is absent. */
#define ZRF_PROP_NONE UINT64_C(0xFFFFFFFFFFFFFFFF)
/* Handle value stored by a failed open. */
#define ZRF_FILE_NONE UINT64_C(0xFFFFFFFFFFFFFFFF)
/* Count limit meaning "no limit" for the in/out count arguments, and "all
   values" / "up to the end" where a count or length is given by value. */
#define ZRF_COUNT_UNLIMITED UINT64_C(0xFFFFFFFFFFFFFFFF)

/* ---- Data type codes ---------------------------------------------------- */

#define ZRF_TYPE_VOID 0                         /* no type, size 0 */
#define ZRF_TYPE_I8 1                           /* signed 8-bit integer */
#define ZRF_TYPE_I16 2                          /* signed 16-bit integer */
#define ZRF_TYPE_I32 3                          /* signed 32-bit integer */
#define ZRF_TYPE_I64 4                          /* signed 64-bit integer */
#define ZRF_TYPE_U8 5                           /* unsigned 8-bit integer */
#define ZRF_TYPE_U16 6                          /* unsigned 16-bit integer */
#define ZRF_TYPE_U32 7                          /* unsigned 32-bit integer */
#define ZRF_TYPE_U64 8                          /* unsigned 64-bit integer */
#define ZRF_TYPE_F32 9                          /* 32-bit IEEE 754 float */
#define ZRF_TYPE_F64 10                         /* 64-bit IEEE 754 float */
#define ZRF_TYPE_F80 11                         /* extended precision, 10 bytes: not supported */
#define ZRF_TYPE_F32_UNIT 25                    /* 32-bit float, second code */
#define ZRF_TYPE_F64_UNIT 26                    /* 64-bit float, second code */
#define ZRF_TYPE_F80_UNIT 27                    /* extended precision, second code: not supported */
#define ZRF_TYPE_STRING 32                      /* UTF-8 string */
#define ZRF_TYPE_BOOL 33                        /* boolean, 1 byte */
#define ZRF_TYPE_TIMESTAMP 68                   /* zrfTimestamp, 16 bytes */
#define ZRF_TYPE_RAW8 79                        /* 8-byte raw value */
#define ZRF_TYPE_COMPLEX64 0x8000C              /* zrfComplex64, 8 bytes */
#define ZRF_TYPE_COMPLEX128 0x10000D            /* zrfComplex128, 16 bytes */
#define ZRF_TYPE_VOREX_RAW UINT32_C(0xFFFFFFFF) /* acquisition-device raw data */

/* ---- Format versions ---------------------------------------------------- */

#define ZRF_FORMAT_VERSION_4712 4712
#define ZRF_FORMAT_VERSION_4713 4713
/* Version used by ZrfFileOpenA / ZrfFileOpenU for new segments. */
#define ZRF_FORMAT_VERSION_DEFAULT ZRF_FORMAT_VERSION_4712

/* ---- Open modes --------------------------------------------------------- */

#define ZRF_OPEN_MODE_OPEN 0           /* open existing for reading and writing */
#define ZRF_OPEN_MODE_OPEN_OR_CREATE 1 /* open existing or create, for appending */
#define ZRF_OPEN_MODE_CREATE 2         /* create or truncate */
#define ZRF_OPEN_MODE_CREATE_NEW 3     /* create new; fails when the file exists */
#define ZRF_OPEN_MODE_READ_ONLY 4      /* open existing read-only */

/* ---- Open flags (bit values) -------------------------------------------- */

#define ZRF_OPEN_FLAG_UTF8 0x20            /* added by the U open functions */
#define ZRF_OPEN_FLAG_EXCLUSIVE 0x40       /* fail with 5 when the file is already open */
#define ZRF_OPEN_FLAG_BIG_ENDIAN 0x80      /* big-endian byte order for a new file (version 4713) */
#define ZRF_OPEN_FLAG_ADVANCED 0x200       /* the file's single advanced (direct-write) handle */
#define ZRF_OPEN_FLAG_EXTENDABLE 0x400     /* pre-allocating storage (version 4713, little-endian) */
#define ZRF_OPEN_FLAG_NO_INDEX_CREATE 0x1000 /* use an existing index file, never create one */
#define ZRF_OPEN_FLAG_IN_MEMORY 0x2000     /* file held in memory, identified by its path */
#define ZRF_OPEN_FLAG_PARTIAL 0x4000       /* partial (windowed) storage */
#define ZRF_OPEN_FLAG_NO_DEFAULT_EXT 0x8000 /* modes 2 and 3: do not add the default extension */

/* Status bits stored by ZrfFileOpenExFileInfoA / ZrfFileOpenExFileInfoU. */
#define ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED 0x1 /* defragmenting the file is recommended */
#define ZRF_OPEN_STATUS_INDEX_IGNORED 0x2      /* the index file was out of step and was not used */

/* Defaults of the defragmentation recommendation used by the other open functions. */
#define ZRF_DEFRAG_DEFAULT_SIZE_THRESHOLD UINT64_C(2097152)
#define ZRF_DEFRAG_DEFAULT_COUNT_THRESHOLD UINT64_C(100)
#define ZRF_DEFRAG_DEFAULT_FRACTION 0.5

/* ---- API flags (ZrfSetAPIFlags) ----------------------------------------- */

#define ZRF_API_FLAG_NO_READ_WHILE_WRITING 0x1 /* raw reads fail with -2530 while a write is pending */
#define ZRF_API_FLAG_NO_READ_ONLY_FLUSH 0x2    /* flushing a read-only handle fails with -2522 */
#define ZRF_API_FLAG_WIDE_ITERATOR 0x4         /* iterator reads also take in groups and the file object */

/* ---- Object levels (ZrfObjGetType, ZrfObjCreateEx...) ------------------- */

#define ZRF_OBJ_LEVEL_FILE 0
#define ZRF_OBJ_LEVEL_GROUP 1
#define ZRF_OBJ_LEVEL_CHANNEL 2

/* ---- Lock kinds (ZrfFileLock) ------------------------------------------- */

#define ZRF_LOCK_KIND_IO 0      /* the file's I/O lock */
#define ZRF_LOCK_KIND_IO_READ 1 /* the file's I/O lock (same lock as kind 0) */
#define ZRF_LOCK_KIND_B 3       /* second internal lock; released at close as often as taken */
#define ZRF_LOCK_KIND_C 4       /* third internal lock; released at close */

/* ---- Flush modes (ZrfFileBufFlush) -------------------------------------- */

#define ZRF_FLUSH_NORMAL 0      /* hold back channels below their minimum buffer size */
#define ZRF_FLUSH_ALL 1         /* write every channel */
#define ZRF_FLUSH_ALL_TO_DISK 2 /* write every channel, then force both files to disk */
#define ZRF_FLUSH_ALL_TO_DISK_ALT 3 /* same as ZRF_FLUSH_ALL_TO_DISK */

/* ---- Buffered reading --------------------------------------------------- */

/* Read flags of ZrfFileBufRead / ZrfFileBufReadEx. */
#define ZRF_READ_CHANNELS_ONLY 0x8 /* select channels only */
#define ZRF_READ_STOP_AFTER_ONE 0x10 /* stop after the first newly selected object */
/* Status bit stored by ZrfFileBufRead / ZrfFileBufReadEx. */
#define ZRF_READ_STATUS_LAST_GROUP 0x1 /* the read used the iterator's last group */

/* Filter element kinds (ZrfFileBufFilterAddA / U). */
#define ZRF_FILTER_EXACT_PATH 0       /* path equals the pattern */
#define ZRF_FILTER_PATH_PREFIX 1      /* path begins with the (non-empty) pattern */
#define ZRF_FILTER_GROUP_NAME 2       /* the group named by the pattern and its channels */
#define ZRF_FILTER_CHANNEL_NAME 3     /* channels of this name in any group */
#define ZRF_FILTER_CHANNELS_OF_GROUP 4 /* the channels of the group named by the pattern */
#define ZRF_FILTER_ALL_GROUPS 5       /* every group (pattern unused) */

/* Iterator kinds (ZrfFileBufIteratorSet...). */
#define ZRF_ITERATOR_NONE 0     /* deactivate the iterator */
#define ZRF_ITERATOR_BY_GROUP 1 /* step one group per buffered read */

/* ---- Advanced I/O ------------------------------------------------------- */

/* Origins of ZrfAdvSetNextFilePos; other values are byte-offset seek origins. */
#define ZRF_SEEK_SAMPLE 0   /* offset is a sample number of the channel (>= 0) */
#define ZRF_SEEK_CURRENT 1  /* byte offset from the current position */
#define ZRF_SEEK_FROM_END 2 /* offset counts back from the channel's last sample (<= 0) */

/* ---- Data deletion (ZrfFileDataDeleteA / U) ----------------------------- */

#define ZRF_DELETE_AT_START 0 /* remove leading values; waveform start moves */
#define ZRF_DELETE_AT_END 1   /* remove trailing values */

/* ---- Scaling ------------------------------------------------------------ */

/* Input source meaning "the channel's raw data"; also "allocate a new scale
   number" for the in/out scale number of the raw scaler creators. */
#define ZRF_SCALE_INPUT_RAW UINT64_C(0xFFFFFFFF)
#define ZRF_SCALE_NUMBER_NEW UINT64_C(0xFFFFFFFF)

/* Raw type codes of ZrfScaleCreateFormatChanging. */
#define ZRF_RAW_TYPE_U8 0
#define ZRF_RAW_TYPE_I8 1
#define ZRF_RAW_TYPE_U16 2
#define ZRF_RAW_TYPE_I16 3
#define ZRF_RAW_TYPE_U32 4
#define ZRF_RAW_TYPE_I32 5
#define ZRF_RAW_TYPE_U64 6
#define ZRF_RAW_TYPE_I64 7
#define ZRF_RAW_TYPE_F32 8
#define ZRF_RAW_TYPE_F64 9
#define ZRF_RAW_TYPE_I24_BE 12 /* signed 24-bit, most significant byte first */

/* ---- Error codes -------------------------------------------------------- */

#include "zarf_errors.h"


#endif /* ZARF_CONSTANTS_H */
