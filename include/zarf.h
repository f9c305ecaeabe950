/*
 * libzarf: create, read and maintain ZARF measurement data files.
 *
 * Every function exists twice:
 *   - Name(...) does the work and, on failure, throws a C++ exception that
 *     carries a numeric code. Only C++ callers that are prepared for that
 *     should call it.
 *   - Name_NT(...) takes the same arguments and never throws: it returns 0 on
 *     success, the error code (ZRF_ERR_...) on failure, and ZRF_ERR_GENERIC
 *     (-2500) for any unexpected failure. The twins of the five predicates
 *     (functions returning zrfBool) return 0 for true and -1 for false.
 *
 * Strings handed out by the library are allocated with malloc and belong to
 * the caller, who releases them with ZrfMemFree. Functions ending in A
 * exchange text in the narrow encoding of the current locale, functions
 * ending in U exchange UTF-8.
 *
 * The list of functions itself is in zarf_api.inc, one entry per function
 * with its arguments and a short description.
 */
#ifndef ZARF_H
#define ZARF_H

#include <stdint.h>
#include <stddef.h>

#include "zarf_errors.h"
#include "zarf_constants.h"

#if defined(__GNUC__)
#define ZRF_EXPORT __attribute__((visibility("default")))
#else
#define ZRF_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ZRF_FN(name, params, args) \
  ZRF_EXPORT void name params;     \
  ZRF_EXPORT int32_t name##_NT params;
#define ZRF_PRED(name, params, args) \
  ZRF_EXPORT zrfBool name params;    \
  ZRF_EXPORT int32_t name##_NT params;
#include "zarf_api.inc"
#undef ZRF_FN
#undef ZRF_PRED

#ifdef __cplusplus
}
#endif

#endif /* ZARF_H */
