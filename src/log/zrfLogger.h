#pragma once

// Writes a diagnostic entry for a failure that is about to be raised, when
// the diagnostic log is switched on; costs one flag test when it is off.
void zrfLogFailure() noexcept;
