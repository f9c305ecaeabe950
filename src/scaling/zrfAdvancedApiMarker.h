#pragma once

class zrfObj;

// Makes sure that a group names the marker scale "AdvancedAPI" among its
// scales (its own, or its twin's while it has none of its own), adding it
// as a new last scale when none of them is one. A group holding scaled
// values fails with ZRF_ERR_ALREADY_SCALED.
void zrfEnsureAdvancedApiMarker(zrfObj& group);
