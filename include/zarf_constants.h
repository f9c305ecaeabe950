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
/* Returned by the _NT twins (0: success). The same definitions are kept in
   zarf_errors.h; both headers may be included together. */
#ifndef ZARF_ERRORS_H
#define ZRF_OK 0
#define ZRF_ERR_INVALID_ARGUMENT 1       /* null pointer, empty string, value out of range */
#define ZRF_ERR_OUT_OF_MEMORY 2          /* allocation failed */
#define ZRF_ERR_BAD_POSITION 4           /* seek, count or position beyond the data; EBADF */
#define ZRF_ERR_FILE_IN_USE 5            /* already open where exclusive use is needed */
#define ZRF_ERR_FILE_ACCESS 6            /* create, open, rename, remove or replace failed */
#define ZRF_ERR_NOT_FOUND 7              /* file not found (ENOENT) */
#define ZRF_ERR_READ_ONLY_FS 8           /* read-only file system; space could not be reserved */
#define ZRF_ERR_TARGET_EXISTS 10         /* dump target exists and overwriting was not asked for */
#define ZRF_ERR_TOO_MANY_OPEN_FILES 11   /* EMFILE */
#define ZRF_ERR_NOT_SUPPORTED 53         /* not supported on this platform or in this combination */
#define ZRF_ERR_INVALID_PATH 118         /* empty path, "/" alone, ENODEV */
#define ZRF_ERR_GENERIC (-2500)          /* unexpected failure */
#define ZRF_ERR_BAD_HANDLE (-2501)       /* the handle is not open */
#define ZRF_ERR_NOT_ZARF (-2503)         /* not a file of this format */
#define ZRF_ERR_CLOSE_FAILED (-2504)     /* closing or truncating a stream failed */
#define ZRF_ERR_WRITE_FAILED (-2505)     /* writing failed */
#define ZRF_ERR_READ_FAILED (-2506)      /* reading failed or came back short */
#define ZRF_ERR_INVALID_OBJECT (-2507)   /* bad object id, malformed or unknown object path */
#define ZRF_ERR_INVALID_PROPERTY (-2508) /* property id beyond the object's properties */
#define ZRF_ERR_VERSION_TOO_OLD (-2509)  /* format version below 4712 */
#define ZRF_ERR_VERSION_TOO_NEW (-2510)  /* format version above 4713; bad conversion target */
#define ZRF_ERR_TOO_LARGE (-2511)        /* a length, count or size does not fit in 32 bits */
#define ZRF_ERR_NOT_STRING (-2514)       /* string operation on a channel that is not of string type */
#define ZRF_ERR_TYPE_MISMATCH (-2515)    /* raw data of another type than the channel's */
#define ZRF_ERR_OS_REFUSED (-2519)       /* ZrfSetOS with code 1 */
#define ZRF_ERR_ITERATOR_PREPARE (-2521) /* the active iterator could not be prepared */
#define ZRF_ERR_READ_ONLY (-2522)        /* writing through a handle opened read-only */
#define ZRF_ERR_XML_DOCUMENT (-2524)     /* the file is a text document */
#define ZRF_ERR_OBJECT_EXISTS (-2529)    /* an object with that path exists */
#define ZRF_ERR_WRITE_PENDING (-2530)    /* a write transaction is pending */
#define ZRF_ERR_OBJECT_NOT_FOUND (-2532) /* no object with that path or id */
#define ZRF_ERR_SGMT_STATE (-2534)       /* ZrfSgmtRawSet in a state that does not allow it */
#define ZRF_ERR_NOT_SCALABLE (-2535)     /* the channel's type admits no scaling; no scaler */
#define ZRF_ERR_NOT_CONVERTIBLE (-2536)  /* value not convertible; scale parameter missing */
#define ZRF_ERR_NOT_A_STRING_PROPERTY (-2537) /* a property that must be a string is not */
#define ZRF_ERR_ALREADY_SCALED (-2538)   /* the channel holds already scaled values */
#define ZRF_ERR_ADVANCED_HANDLE (-2539)  /* conflict with the file's advanced handle */
#define ZRF_ERR_MIXED_RAW_DATA (-2540)   /* buffered multi-read mixes device and ordinary data */
#define ZRF_ERR_UNKNOWN_SCALE (-2541)    /* unknown scale type name */
#define ZRF_ERR_VOREX_REWRITE (-2542)    /* rewriting meets acquisition-device raw data */
#define ZRF_ERR_ADV_FORMAT (-2543)       /* advanced open of a 4712 or big-endian file */
#define ZRF_ERR_ADV_STORAGE (-2548)      /* storage does not allow the advanced write */
#define ZRF_ERR_NEEDS_4713 (-2587)       /* needs format version 4713, or another index kind is in use */
#define ZRF_ERR_STORAGE_MISMATCH (-68000)    /* open flag 0x400 differs from the open file's */
#define ZRF_ERR_RENAME_PENDING (-68005)      /* another handle holds unwritten renames */
#define ZRF_ERR_UNKNOWN_TYPE (-68007)        /* unknown data type code */
#define ZRF_ERR_ADV_CLOSE_SHARED (-68010)    /* ZrfAdvFileClose while other handles are open */
#define ZRF_ERR_SKIPPED_PATH (-68013)        /* path among the skipped sub-objects */
#define ZRF_ERR_DIMENSION_MISMATCH (-68014)  /* raw data of another dimension than the index */
#define ZRF_ERR_MULTIDIMENSIONAL (-68015)    /* dimension 2 or more */
#define ZRF_ERR_HAS_SKIPPED (-68017)         /* rewriting a file loaded with skipped sub-objects */
#define ZRF_ERR_INCOMPLETE_SEGMENT (-68018)  /* writing to a file whose last segment is incomplete */
#define ZRF_ERR_NOT_IN_MEMORY (-68019)       /* in-memory function on a disk file */
#define ZRF_ERR_BLOCK_SIZE_FIXED (-68021)    /* block size changed after data was stored */
#define ZRF_ERR_IN_MEMORY_READ_ONLY (-68022) /* in-memory file does not accept writes */
#define ZRF_ERR_BLOCK_SIZE_RANGE (-68023)    /* block size outside 1024 .. 1073741824 */
#define ZRF_ERR_EXTENDED_FLOAT (-68024)      /* extended-precision floating point types 11, 27 */
#define ZRF_ERR_STALE_INDEX (-68025)         /* index file beside a dump target cannot be removed */
#define ZRF_ERR_UNCOPYABLE_INDEX (-68027)    /* rewriting meets an index it cannot copy */
#define ZRF_ERR_SCALER_29997 (-29997)        /* scaler status: output format not delivered by this scaler */
#define ZRF_ERR_SCALER_29999 (-29999)        /* scaler status: requested format not supported */
#endif /* ZARF_ERRORS_H */

#endif /* ZARF_CONSTANTS_H */
