# Reads the program's output with one statistics block per frame ("--benchmark"), each line
# stamped with the wall-clock second it arrived at ("SECONDS.FRACTION line", as scripts/run.sh
# stamps them), prints the other lines as they come, then one line that sums the frames up:
# their count, the median and 90th-percentile frame time, and the share of the frame time spent
# in the engine's manage and draw steps.
#
# The frame time is the wall time from one frame's block to the next. The block's own "Total:"
# is the frame period that moves the game, which the engine clamps to 200 ms: it says how far
# things moved, not how long a slow frame took, so it is summed up apart. Lines without a stamp
# are taken as they are; with none at all only the period is summed up. Any POSIX awk.
function flushed(line) {
    print line
    fflush()
}
function sortValues(values, count, i, j, value) {
    for (i = 2; i <= count; i++) {
        value = values[i]
        for (j = i - 1; j >= 1 && values[j] > value; j--)
            values[j + 1] = values[j]
        values[j + 1] = value
    }
}
function median(values, count) {
    return values[int((count + 1) / 2)]
}
function percentile90(values, count, rank) {
    rank = int(count * 0.9)
    if (rank < count * 0.9)
        rank++
    return values[rank]
}
{
    stamped = 0
    if (match($0, /^[0-9]+(\.[0-9]+)? /)) {
        stamp = substr($0, 1, RLENGTH - 1) + 0
        $0 = substr($0, RLENGTH + 1)
        stamped = 1
    }
}
/^Total: / {
    period = substr($0, 8) + 0
    if (stamped && hasPreviousStamp)
        wallOpen = stamp - previousStamp
    else
        wallOpen = -1
    if (stamped) {
        previousStamp = stamp
        hasPreviousStamp = 1
    }
    inBlock = 1
    next
}
inBlock && /^FPS: / { next }
inBlock && /^Time swap buffers:/ { next }
inBlock && /^Time loopEvent:/ { next }
inBlock && /^Time draw:/ { draw = substr($0, 11) + 0; next }
inBlock && /^Time manage:/ {
    manage = substr($0, 13) + 0
    frames++
    periods[frames] = period
    # The first frame has no previous block to start from: it counts only for the period.
    if (wallOpen >= 0) {
        walls++
        wallTimes[walls] = wallOpen * 1000000
        totalWall += wallOpen * 1000000
        wallDraw += draw
        wallManage += manage
    }
    totalPeriod += period
    totalDraw += draw
    totalManage += manage
    inBlock = 0
    blockEnd = 1
    next
}
blockEnd && /^$/ { blockEnd = 0; next }
{ inBlock = 0; blockEnd = 0; flushed($0) }
END {
    if (frames == 0)
        exit
    sortValues(periods, frames)
    if (walls > 0) {
        sortValues(wallTimes, walls)
        share = totalWall > 0 ? 100 / totalWall : 0
        printf "Frames: %d, frame time median %.1f ms, 90th percentile %.1f ms; manage %.0f%% and draw %.0f%% of the frame time; motion period median %.1f ms (at most 200)\n", \
            frames, median(wallTimes, walls) / 1000, percentile90(wallTimes, walls) / 1000, \
            wallManage * share, wallDraw * share, median(periods, frames) / 1000
    } else {
        share = totalPeriod > 0 ? 100 / totalPeriod : 0
        printf "Frames: %d, motion period median %.1f ms (at most 200), 90th percentile %.1f ms; manage %.0f%% and draw %.0f%% of the period\n", \
            frames, median(periods, frames) / 1000, percentile90(periods, frames) / 1000, \
            totalManage * share, totalDraw * share
    }
}
