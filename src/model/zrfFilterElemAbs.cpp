/*
 * Holds the virtual destructor through which a filter deletes its elements.
 */
#include "model/zrfFilterElemAbs.h"

zrfFilterElemAbs::~zrfFilterElemAbs() = default;
