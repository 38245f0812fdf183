# Sourced by the demos. open_dashboard NAME PROGRAM SHOT HOME: runs the dashboard PROGRAM with
# its settings, data and cache below HOME. With a display it stays open until its window is
# closed; without one it runs under xvfb-run, in English whatever this machine's locale is,
# writes the screenshot SHOT once its figures are on screen, and ends. NAME starts each message.
open_dashboard() {
    local name=$1 program=$2 shot=$3 home=$4
    export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "$name: the dashboard is open; close its window to end the demo"
        "$program"
        return 0
    fi
    rm -f "$shot"
    echo "$name: no display found; running the dashboard under xvfb-run"
    local status=0
    LANG=en_US.UTF-8 LC_ALL= TALLYSCOPE_SCREENSHOT="$(pwd)/$shot" \
        xvfb-run -a -s "-screen 0 1600x1200x24" "$program" || status=$?
    if [ "$status" -ne 0 ] || [ ! -s "$shot" ]; then
        echo "$name: the dashboard did not come up (status $status)" >&2
        return 1
    fi
    echo "$name: wrote $shot"
}
