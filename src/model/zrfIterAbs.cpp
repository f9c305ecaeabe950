/*
 * Defaults for iterators that do not override them: Set ignores its arguments and Prepare refuses
 * every buffered read.
 */
#include "model/zrfIterAbs.h"

zrfIterAbs::~zrfIterAbs() = default;

int32_t zrfIterAbs::Set(zrfSgmt*, const char*) { return 0; }

bool zrfIterAbs::Prepare(uint32_t, bool*, std::string*) { return false; }
