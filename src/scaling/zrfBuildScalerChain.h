#pragma once

#include "format/zrfDataType.h"

class zrfObj;

// Builds the object's scaler tree from its scaling information (see
// zrfLocateScales) unless one is built already: the tree of its last scale,
// each input built from the scale it names, or, for the input source
// 0xFFFFFFFF, a leaf that reads the channel's own raw values. Nothing is
// kept when a step fails:
//  - ZRF_ERR_NOT_SUPPORTED: the channel's data type has no raw type code;
//  - ZRF_ERR_NOT_SCALABLE: a scaler cannot be constructed, or the tree nests deeper or
//    grows larger than any real scaling does;
//  - ZRF_ERR_NOT_CONVERTIBLE: a parameter is missing or of a type that cannot serve, an input
//    source does not name an earlier scale, or a scale without Scale_Type
//    belongs to a channel that is not of device raw data;
//  - ZRF_ERR_UNKNOWN_SCALE: an unknown Scale_Type;
//  - ZRF_ERR_GENERIC: no raw scaler entry of the twin's index carries the number of
//    a raw scale.
void zrfBuildScalerChain(zrfObj& obj);

// The data type of the samples the object's tree delivers: uint8 for line
// states, double otherwise, 0 without a tree. Fails with ZRF_ERR_NOT_SUPPORTED when the tree
// cannot say.
zrfDataType zrfScaledOutputType(const zrfObj& obj);
