#pragma once

class zrfFile;

// Rebuilds the index file of `file` from its open data file: the lead-in
// (tagged "ZRFh") and metadata of every segment, up to the end of the data
// file or the first unfinished segment. When the index file cannot be
// created the file stops using one. Takes the file's I/O lock. Fails with
// the lead-in's code, ZRF_ERR_TOO_LARGE for metadata that the data file does not hold,
// ZRF_ERR_WRITE_FAILED when writing and ZRF_ERR_CLOSE_FAILED when closing the index file fails; on any
// failure the half-built index file is removed.
void zrfCreateIndexFile(zrfFile& file);
