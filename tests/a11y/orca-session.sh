#!/bin/bash
# What the Orca screen reader says while a blind user works in Pelham: starts a private
# session bus with its accessibility bus, a virtual display with a window manager, Orca
# (speech through speech-dispatcher's dummy module, its debug log line-buffered),
# harlon-sim on a pseudo-terminal and Pelham, then drives the tasks of orca_tasks.py with
# xdotool and checks the words Orca speaks. Prints the transcript; exits 1 when a task did
# not say what it should. Needs orca, speech-dispatcher, at-spi2-core, dbus-x11, openbox,
# xvfb and xdotool (`make a11y` installs them).
#
#   bash tests/a11y/orca-session.sh [BUILD-DIR] [en|ja] [TRANSCRIPT-FILE]
set -euo pipefail
build=$(realpath "${1:-build}")
language=${2:-en}
transcript=${3:-/dev/null}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap '[ -n "${A11Y_KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config/speech-dispatcher,data,runtime,orca}
chmod 700 "$work/runtime"
"$build/pelham-cli" new "$work/list.tcf" >/dev/null

# The cursor stays on the cell after Enter, so that each step starts where the last ended.
mkdir -p "$work/config/Tarn"
printf '[Option]\nMoveDownAfterEnter=false\n' >"$work/config/Tarn/Pelham.conf"
# Speech goes nowhere: speech-dispatcher's dummy output module into libao's null device.
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n' \
    >"$work/config/speech-dispatcher/speechd.conf"
echo default_driver=null >"$work/home/.libao"
# Orca's debug log is read as it grows: one line at a time, and only what matters.
cat >"$work/orca/orca-customizations.py" <<'PY'
from orca import debug
if debug.debugFile:
    _name = debug.debugFile.name
    debug.debugFile.close()
    debug.debugFile = open(_name, "a", buffering=1)
debug.debugLevel = debug.LEVEL_INFO
PY

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
export NO_AT_BRIDGE=0 LC_ALL=C.UTF-8
dbus-run-session -- bash -c '
    set -e
    build=$1 work=$2 here=$3 language=$4 transcript=$5
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    pids=$!
    sleep 0.5
    /usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
    pids="$pids $!"
    for n in $(seq 70 99); do [ -e /tmp/.X11-unix/X$n ] || break; done
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    pids="$pids $!"
    for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids="$pids $!"
    "$build/harlon-sim" >"$work/sim.log" 2>&1 &
    pids="$pids $!"
    for i in $(seq 50); do grep -q ^PORT "$work/sim.log" && break; sleep 0.1; done
    port=$(awk "/^PORT/ {print \$2}" "$work/sim.log")
    /usr/bin/orca -u "$work/orca" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
    pids="$pids $!"
    status=0
    /usr/bin/python3 "$here/orca_tasks.py" --log "$work/orca.log" --language "$language" \
        --transcript "$transcript" -- "$build/pelham" --language "$language" --port "$port" \
        "$work/list.tcf" || status=$?
    # Speech-dispatcher was started by Orca and ends with its last client.
    kill $pids 2>/dev/null || true
    exit $status
' bash "$build" "$work" "$here" "$language" "$transcript"
