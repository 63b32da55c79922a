# Sourced: starts a private Xvfb (24-bit) unless TESSERA_USE_DISPLAY is set, exports DISPLAY
# and stops the server when the calling shell exits.
start_private_display() {
    local dir
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(cat "$dir/display")"
    rm -rf "$dir"
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
}
