/* Error codes returned by the _NT twins of libzarf. 0 means success. */
#ifndef ZARF_ERRORS_H
#define ZARF_ERRORS_H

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
#define ZRF_ERR_SCALER_29997 (-29997)        /* scaler library status reaching the caller */
#define ZRF_ERR_SCALER_29999 (-29999)        /* scaler library status reaching the caller */

#endif /* ZARF_ERRORS_H */
