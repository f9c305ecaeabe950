"""libzarf's status codes, written from include/zarf_errors.inc by scripts/gen-error-table.py."""

ZRF_OK = 0
ZRF_ERR_INVALID_ARGUMENT = 1
ZRF_ERR_OUT_OF_MEMORY = 2
ZRF_ERR_BAD_POSITION = 4
ZRF_ERR_FILE_IN_USE = 5
ZRF_ERR_FILE_ACCESS = 6
ZRF_ERR_NOT_FOUND = 7
ZRF_ERR_READ_ONLY_FS = 8
ZRF_ERR_TARGET_EXISTS = 10
ZRF_ERR_TOO_MANY_OPEN_FILES = 11
ZRF_ERR_NOT_SUPPORTED = 53
ZRF_ERR_INVALID_PATH = 118
ZRF_ERR_GENERIC = -2500
ZRF_ERR_BAD_HANDLE = -2501
ZRF_ERR_NOT_ZARF = -2503
ZRF_ERR_CLOSE_FAILED = -2504
ZRF_ERR_WRITE_FAILED = -2505
ZRF_ERR_READ_FAILED = -2506
ZRF_ERR_INVALID_OBJECT = -2507
ZRF_ERR_INVALID_PROPERTY = -2508
ZRF_ERR_VERSION_TOO_OLD = -2509
ZRF_ERR_VERSION_TOO_NEW = -2510
ZRF_ERR_TOO_LARGE = -2511
ZRF_ERR_NOT_STRING = -2514
ZRF_ERR_TYPE_MISMATCH = -2515
ZRF_ERR_OS_REFUSED = -2519
ZRF_ERR_ITERATOR_PREPARE = -2521
ZRF_ERR_READ_ONLY = -2522
ZRF_ERR_XML_DOCUMENT = -2524
ZRF_ERR_OBJECT_EXISTS = -2529
ZRF_ERR_WRITE_PENDING = -2530
ZRF_ERR_OBJECT_NOT_FOUND = -2532
ZRF_ERR_SGMT_STATE = -2534
ZRF_ERR_NOT_SCALABLE = -2535
ZRF_ERR_NOT_CONVERTIBLE = -2536
ZRF_ERR_NOT_A_STRING_PROPERTY = -2537
ZRF_ERR_ALREADY_SCALED = -2538
ZRF_ERR_ADVANCED_HANDLE = -2539
ZRF_ERR_MIXED_RAW_DATA = -2540
ZRF_ERR_UNKNOWN_SCALE = -2541
ZRF_ERR_VOREX_REWRITE = -2542
ZRF_ERR_ADV_FORMAT = -2543
ZRF_ERR_ADV_STORAGE = -2548
ZRF_ERR_NEEDS_4713 = -2587
ZRF_ERR_STORAGE_MISMATCH = -68000
ZRF_ERR_RENAME_PENDING = -68005
ZRF_ERR_UNKNOWN_TYPE = -68007
ZRF_ERR_ADV_CLOSE_SHARED = -68010
ZRF_ERR_SKIPPED_PATH = -68013
ZRF_ERR_DIMENSION_MISMATCH = -68014
ZRF_ERR_MULTIDIMENSIONAL = -68015
ZRF_ERR_HAS_SKIPPED = -68017
ZRF_ERR_INCOMPLETE_SEGMENT = -68018
ZRF_ERR_NOT_IN_MEMORY = -68019
ZRF_ERR_BLOCK_SIZE_FIXED = -68021
ZRF_ERR_IN_MEMORY_READ_ONLY = -68022
ZRF_ERR_BLOCK_SIZE_RANGE = -68023
ZRF_ERR_EXTENDED_FLOAT = -68024
ZRF_ERR_STALE_INDEX = -68025
ZRF_ERR_UNCOPYABLE_INDEX = -68027
ZRF_ERR_SCALER_29997 = -29997
ZRF_ERR_SCALER_29999 = -29999

# code -> (name, message)
CODES = {
    ZRF_OK: ("ZRF_OK", "success"),
    ZRF_ERR_INVALID_ARGUMENT: ("ZRF_ERR_INVALID_ARGUMENT", "invalid argument"),
    ZRF_ERR_OUT_OF_MEMORY: ("ZRF_ERR_OUT_OF_MEMORY", "out of memory"),
    ZRF_ERR_BAD_POSITION: ("ZRF_ERR_BAD_POSITION", "position or count beyond the data"),
    ZRF_ERR_FILE_IN_USE: ("ZRF_ERR_FILE_IN_USE", "the file is in use"),
    ZRF_ERR_FILE_ACCESS: ("ZRF_ERR_FILE_ACCESS", "the file could not be created, opened, renamed, removed or replaced"),
    ZRF_ERR_NOT_FOUND: ("ZRF_ERR_NOT_FOUND", "file not found"),
    ZRF_ERR_READ_ONLY_FS: ("ZRF_ERR_READ_ONLY_FS", "read-only file system, or space could not be reserved"),
    ZRF_ERR_TARGET_EXISTS: ("ZRF_ERR_TARGET_EXISTS", "the target exists"),
    ZRF_ERR_TOO_MANY_OPEN_FILES: ("ZRF_ERR_TOO_MANY_OPEN_FILES", "too many open files"),
    ZRF_ERR_NOT_SUPPORTED: ("ZRF_ERR_NOT_SUPPORTED", "not supported"),
    ZRF_ERR_INVALID_PATH: ("ZRF_ERR_INVALID_PATH", "invalid path"),
    ZRF_ERR_GENERIC: ("ZRF_ERR_GENERIC", "unexpected failure"),
    ZRF_ERR_BAD_HANDLE: ("ZRF_ERR_BAD_HANDLE", "the file handle is not open"),
    ZRF_ERR_NOT_ZARF: ("ZRF_ERR_NOT_ZARF", "not a ZARF file"),
    ZRF_ERR_CLOSE_FAILED: ("ZRF_ERR_CLOSE_FAILED", "closing the file failed"),
    ZRF_ERR_WRITE_FAILED: ("ZRF_ERR_WRITE_FAILED", "writing failed"),
    ZRF_ERR_READ_FAILED: ("ZRF_ERR_READ_FAILED", "reading failed"),
    ZRF_ERR_INVALID_OBJECT: ("ZRF_ERR_INVALID_OBJECT", "invalid object or object path"),
    ZRF_ERR_INVALID_PROPERTY: ("ZRF_ERR_INVALID_PROPERTY", "invalid property"),
    ZRF_ERR_VERSION_TOO_OLD: ("ZRF_ERR_VERSION_TOO_OLD", "format version too old"),
    ZRF_ERR_VERSION_TOO_NEW: ("ZRF_ERR_VERSION_TOO_NEW", "format version not supported"),
    ZRF_ERR_TOO_LARGE: ("ZRF_ERR_TOO_LARGE", "a length or count is out of range"),
    ZRF_ERR_NOT_STRING: ("ZRF_ERR_NOT_STRING", "the channel does not hold strings"),
    ZRF_ERR_TYPE_MISMATCH: ("ZRF_ERR_TYPE_MISMATCH", "values of another data type than the channel's"),
    ZRF_ERR_OS_REFUSED: ("ZRF_ERR_OS_REFUSED", "operating-system code refused"),
    ZRF_ERR_ITERATOR_PREPARE: ("ZRF_ERR_ITERATOR_PREPARE", "the iterator could not be prepared"),
    ZRF_ERR_READ_ONLY: ("ZRF_ERR_READ_ONLY", "the file is open read-only"),
    ZRF_ERR_XML_DOCUMENT: ("ZRF_ERR_XML_DOCUMENT", "the file is a text document, not a ZARF file"),
    ZRF_ERR_OBJECT_EXISTS: ("ZRF_ERR_OBJECT_EXISTS", "an object with that path exists"),
    ZRF_ERR_WRITE_PENDING: ("ZRF_ERR_WRITE_PENDING", "a write is pending"),
    ZRF_ERR_OBJECT_NOT_FOUND: ("ZRF_ERR_OBJECT_NOT_FOUND", "no such object"),
    ZRF_ERR_SGMT_STATE: ("ZRF_ERR_SGMT_STATE", "raw segment data cannot be set now"),
    ZRF_ERR_NOT_SCALABLE: ("ZRF_ERR_NOT_SCALABLE", "the channel cannot be scaled"),
    ZRF_ERR_NOT_CONVERTIBLE: ("ZRF_ERR_NOT_CONVERTIBLE", "a value is not convertible, or a scale parameter is missing"),
    ZRF_ERR_NOT_A_STRING_PROPERTY: ("ZRF_ERR_NOT_A_STRING_PROPERTY", "the property must be a string"),
    ZRF_ERR_ALREADY_SCALED: ("ZRF_ERR_ALREADY_SCALED", "the channel already holds scaled values"),
    ZRF_ERR_ADVANCED_HANDLE: ("ZRF_ERR_ADVANCED_HANDLE", "conflict with the file's advanced handle"),
    ZRF_ERR_MIXED_RAW_DATA: ("ZRF_ERR_MIXED_RAW_DATA", "acquisition-device and ordinary data mixed in one read"),
    ZRF_ERR_UNKNOWN_SCALE: ("ZRF_ERR_UNKNOWN_SCALE", "unknown scale type"),
    ZRF_ERR_VOREX_REWRITE: ("ZRF_ERR_VOREX_REWRITE", "acquisition-device raw data cannot be rewritten"),
    ZRF_ERR_ADV_FORMAT: ("ZRF_ERR_ADV_FORMAT", "extendable storage needs a little-endian file of version 4713"),
    ZRF_ERR_ADV_STORAGE: ("ZRF_ERR_ADV_STORAGE", "the file's storage does not allow this write"),
    ZRF_ERR_NEEDS_4713: ("ZRF_ERR_NEEDS_4713", "needs format version 4713, or another index kind is in use"),
    ZRF_ERR_STORAGE_MISMATCH: ("ZRF_ERR_STORAGE_MISMATCH", "storage kind differs from the open file's"),
    ZRF_ERR_RENAME_PENDING: ("ZRF_ERR_RENAME_PENDING", "another handle holds unwritten renames"),
    ZRF_ERR_UNKNOWN_TYPE: ("ZRF_ERR_UNKNOWN_TYPE", "unknown data type"),
    ZRF_ERR_ADV_CLOSE_SHARED: ("ZRF_ERR_ADV_CLOSE_SHARED", "other handles of the file are open"),
    ZRF_ERR_SKIPPED_PATH: ("ZRF_ERR_SKIPPED_PATH", "the path lies among skipped objects"),
    ZRF_ERR_DIMENSION_MISMATCH: ("ZRF_ERR_DIMENSION_MISMATCH", "the values have another dimension than the channel's"),
    ZRF_ERR_MULTIDIMENSIONAL: ("ZRF_ERR_MULTIDIMENSIONAL", "multidimensional data is not supported"),
    ZRF_ERR_HAS_SKIPPED: ("ZRF_ERR_HAS_SKIPPED", "the file holds objects deeper than a channel and cannot be rewritten"),
    ZRF_ERR_INCOMPLETE_SEGMENT: ("ZRF_ERR_INCOMPLETE_SEGMENT", "the file's last segment is incomplete"),
    ZRF_ERR_NOT_IN_MEMORY: ("ZRF_ERR_NOT_IN_MEMORY", "not an in-memory file"),
    ZRF_ERR_BLOCK_SIZE_FIXED: ("ZRF_ERR_BLOCK_SIZE_FIXED", "the block size cannot change once data is stored"),
    ZRF_ERR_IN_MEMORY_READ_ONLY: ("ZRF_ERR_IN_MEMORY_READ_ONLY", "the in-memory file does not accept writes"),
    ZRF_ERR_BLOCK_SIZE_RANGE: ("ZRF_ERR_BLOCK_SIZE_RANGE", "block size out of range"),
    ZRF_ERR_EXTENDED_FLOAT: ("ZRF_ERR_EXTENDED_FLOAT", "extended-precision values are not supported"),
    ZRF_ERR_STALE_INDEX: ("ZRF_ERR_STALE_INDEX", "the index file beside the target cannot be removed"),
    ZRF_ERR_UNCOPYABLE_INDEX: ("ZRF_ERR_UNCOPYABLE_INDEX", "the file holds raw data that cannot be rewritten"),
    ZRF_ERR_SCALER_29997: ("ZRF_ERR_SCALER_29997", "a scaler failed"),
    ZRF_ERR_SCALER_29999: ("ZRF_ERR_SCALER_29999", "a scaler failed"),
}
