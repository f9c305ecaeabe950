/*
 * Provides the virtual destructor through which zrfFilter destroys its elements by base pointer.
 */
#include "bufread/zrfFilterElemAbs.h"

zrfFilterElemAbs::~zrfFilterElemAbs() = default;
