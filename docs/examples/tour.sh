#!/bin/sh
# The README's tour of the zarf tool: record a file, look into it, dump and
# plot channels, check it. Run in an empty directory with zarf on the PATH.
set -eu

# [snippet:tour]
zarf demo run.zarf --seconds 2                 # record a simulated acquisition
zarf info run.zarf                             # format, segments, groups, channels
zarf ls run.zarf                               # one line per object
zarf dump run.zarf daq1/sine_5Hz --count 5     # values as CSV
zarf plot run.zarf daq1/sine_5Hz daq1/noise -o run.svg
zarf check run.zarf                            # is the file sound?
# [end:tour]

test -s run.svg
