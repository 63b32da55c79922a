# Reads the program's output with one statistics block per frame ("--benchmark") and prints
# the other lines as they come, then one line that sums the frames up: their count, the median
# and 90th-percentile frame time, and the share of the frame time spent in the engine's manage
# and draw steps. Any POSIX awk.
function flushed(line) {
    print line
    fflush()
}
/^Total: / { period = substr($0, 8) + 0; inBlock = 1; next }
inBlock && /^FPS: / { next }
inBlock && /^Time swap buffers:/ { next }
inBlock && /^Time loopEvent:/ { next }
inBlock && /^Time draw:/ { draw = substr($0, 11) + 0; next }
inBlock && /^Time manage:/ {
    frames++
    periods[frames] = period
    totalPeriod += period
    totalDraw += draw
    totalManage += substr($0, 13) + 0
    inBlock = 0
    blockEnd = 1
    next
}
blockEnd && /^$/ { blockEnd = 0; next }
{ inBlock = 0; blockEnd = 0; flushed($0) }
END {
    if (frames == 0)
        exit
    for (i = 2; i <= frames; i++) {
        value = periods[i]
        for (j = i - 1; j >= 1 && periods[j] > value; j--)
            periods[j + 1] = periods[j]
        periods[j + 1] = value
    }
    median = periods[int((frames + 1) / 2)]
    rank = int(frames * 0.9)
    if (rank < frames * 0.9)
        rank++
    share = totalPeriod > 0 ? 100 / totalPeriod : 0
    printf "Frames: %d, frame time median %.1f ms, 90th percentile %.1f ms; manage %.0f%% and draw %.0f%% of the frame time\n", \
        frames, median / 1000, periods[rank] / 1000, totalManage * share, totalDraw * share
}
