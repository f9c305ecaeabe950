/* Status codes returned by the _NT twins of libzarf: 0 means success.
   The table of the codes with their texts is zarf_errors.inc; the
   definitions below are written from it. */
#ifndef ZARF_ERRORS_H
#define ZARF_ERRORS_H

#include <stdint.h>

/* The codes of zarf_errors.inc, written by scripts/gen-error-table.py. */
#define ZRF_OK 0                              /* success */
#define ZRF_ERR_INVALID_ARGUMENT 1            /* invalid argument */
#define ZRF_ERR_OUT_OF_MEMORY 2               /* out of memory */
#define ZRF_ERR_BAD_POSITION 4                /* position or count beyond the data */
#define ZRF_ERR_FILE_IN_USE 5                 /* the file is in use */
#define ZRF_ERR_FILE_ACCESS 6                 /* the file could not be created, opened, renamed, removed or replaced */
#define ZRF_ERR_NOT_FOUND 7                   /* file not found */
#define ZRF_ERR_READ_ONLY_FS 8                /* read-only file system, or space could not be reserved */
#define ZRF_ERR_TARGET_EXISTS 10              /* the target exists */
#define ZRF_ERR_TOO_MANY_OPEN_FILES 11        /* too many open files */
#define ZRF_ERR_NOT_SUPPORTED 53              /* not supported */
#define ZRF_ERR_INVALID_PATH 118              /* invalid path */
#define ZRF_ERR_GENERIC (-2500)               /* unexpected failure */
#define ZRF_ERR_BAD_HANDLE (-2501)            /* the file handle is not open */
#define ZRF_ERR_NOT_ZARF (-2503)              /* not a ZARF file */
#define ZRF_ERR_CLOSE_FAILED (-2504)          /* closing the file failed */
#define ZRF_ERR_WRITE_FAILED (-2505)          /* writing failed */
#define ZRF_ERR_READ_FAILED (-2506)           /* reading failed */
#define ZRF_ERR_INVALID_OBJECT (-2507)        /* invalid object or object path */
#define ZRF_ERR_INVALID_PROPERTY (-2508)      /* invalid property */
#define ZRF_ERR_VERSION_TOO_OLD (-2509)       /* format version too old */
#define ZRF_ERR_VERSION_TOO_NEW (-2510)       /* format version not supported */
#define ZRF_ERR_TOO_LARGE (-2511)             /* a length or count is out of range */
#define ZRF_ERR_NOT_STRING (-2514)            /* the channel does not hold strings */
#define ZRF_ERR_TYPE_MISMATCH (-2515)         /* values of another data type than the channel's */
#define ZRF_ERR_OS_REFUSED (-2519)            /* operating-system code refused */
#define ZRF_ERR_ITERATOR_PREPARE (-2521)      /* the iterator could not be prepared */
#define ZRF_ERR_READ_ONLY (-2522)             /* the file is open read-only */
#define ZRF_ERR_XML_DOCUMENT (-2524)          /* the file is a text document, not a ZARF file */
#define ZRF_ERR_OBJECT_EXISTS (-2529)         /* an object with that path exists */
#define ZRF_ERR_WRITE_PENDING (-2530)         /* a write is pending */
#define ZRF_ERR_OBJECT_NOT_FOUND (-2532)      /* no such object */
#define ZRF_ERR_SGMT_STATE (-2534)            /* raw segment data cannot be set now */
#define ZRF_ERR_NOT_SCALABLE (-2535)          /* the channel cannot be scaled */
#define ZRF_ERR_NOT_CONVERTIBLE (-2536)       /* a value is not convertible, or a scale parameter is missing */
#define ZRF_ERR_NOT_A_STRING_PROPERTY (-2537) /* the property must be a string */
#define ZRF_ERR_ALREADY_SCALED (-2538)        /* the channel already holds scaled values */
#define ZRF_ERR_ADVANCED_HANDLE (-2539)       /* conflict with the file's advanced handle */
#define ZRF_ERR_MIXED_RAW_DATA (-2540)        /* acquisition-device and ordinary data mixed in one read */
#define ZRF_ERR_UNKNOWN_SCALE (-2541)         /* unknown scale type */
#define ZRF_ERR_VOREX_REWRITE (-2542)         /* acquisition-device raw data cannot be rewritten */
#define ZRF_ERR_ADV_FORMAT (-2543)            /* extendable storage needs a little-endian file of version 4713 */
#define ZRF_ERR_ADV_STORAGE (-2548)           /* the file's storage does not allow this write */
#define ZRF_ERR_NEEDS_4713 (-2587)            /* needs format version 4713, or another index kind is in use */
#define ZRF_ERR_STORAGE_MISMATCH (-68000)     /* storage kind differs from the open file's */
#define ZRF_ERR_RENAME_PENDING (-68005)       /* another handle holds unwritten renames */
#define ZRF_ERR_UNKNOWN_TYPE (-68007)         /* unknown data type */
#define ZRF_ERR_ADV_CLOSE_SHARED (-68010)     /* other handles of the file are open */
#define ZRF_ERR_SKIPPED_PATH (-68013)         /* the path lies among skipped objects */
#define ZRF_ERR_DIMENSION_MISMATCH (-68014)   /* the values have another dimension than the channel's */
#define ZRF_ERR_MULTIDIMENSIONAL (-68015)     /* multidimensional data is not supported */
#define ZRF_ERR_HAS_SKIPPED (-68017)          /* the file holds objects deeper than a channel and cannot be rewritten */
#define ZRF_ERR_INCOMPLETE_SEGMENT (-68018)   /* the file's last segment is incomplete */
#define ZRF_ERR_NOT_IN_MEMORY (-68019)        /* not an in-memory file */
#define ZRF_ERR_BLOCK_SIZE_FIXED (-68021)     /* the block size cannot change once data is stored */
#define ZRF_ERR_IN_MEMORY_READ_ONLY (-68022)  /* the in-memory file does not accept writes */
#define ZRF_ERR_BLOCK_SIZE_RANGE (-68023)     /* block size out of range */
#define ZRF_ERR_EXTENDED_FLOAT (-68024)       /* extended-precision values are not supported */
#define ZRF_ERR_STALE_INDEX (-68025)          /* the index file beside the target cannot be removed */
#define ZRF_ERR_UNCOPYABLE_INDEX (-68027)     /* the file holds raw data that cannot be rewritten */
#define ZRF_ERR_SCALER_29997 (-29997)         /* a scaler failed */
#define ZRF_ERR_SCALER_29999 (-29999)         /* a scaler failed */
/* End of the codes. */

/* The one-line message for a status code, such as "not a ZARF file" for
   ZRF_ERR_NOT_ZARF; "unknown error" for a code the table does not hold.
   The text is static and must not be freed. Defined here rather than in
   the library, so that it costs no exported function. */
static inline const char* ZrfErrorText(int32_t code) {
  switch (code) {
#define ZRF_ERROR(name, value, message, details) \
  case name:                                     \
    return message;
#include "zarf_errors.inc"
#undef ZRF_ERROR
    default:
      return "unknown error";
  }
}

#endif /* ZARF_ERRORS_H */
