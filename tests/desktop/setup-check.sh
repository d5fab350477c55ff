#!/usr/bin/env bash
# The installer on a real X server, used as a user would: Xvfb with openbox, xdotool's keys.
# From a copy of the distribution whose second disk lies in a directory of its own, in a
# home of its own: a second start is refused, the install asks for the second disk once and
# completes, the installed program's menu entry passes the desktop's checker, a rerun over
# the same destination says once per project that it leaves it alone, and the installed
# program starts from its menu entry. Every wait polls with a generous timeout; screenshots
# of each step go to the screenshot directory.
#
#   setup-check.sh <distribution directory> <screenshot directory>
#
# Ends with 0 when every step did what a user expects, else with 1 and the step that failed.
set -euo pipefail

distribution=$(realpath "$1")
shots=$2
readonly kTimeout=90

for tool in Xvfb openbox xdotool xprop xwininfo import desktop-file-validate; do
    if ! command -v "$tool" >/dev/null; then
        echo "setup check: $tool is missing; scripts/install-deps.sh installs it" >&2
        exit 1
    fi
done

scratch=$(mktemp -d)
pids=()
shot_number=0
watched=""

cleanup() {
    for pid in "${pids[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

rm -rf "$shots"
mkdir -p "$shots"

shot() {
    shot_number=$((shot_number + 1))
    import -window root "$(printf '%s/%02d-%s.png' "$shots" "$shot_number" "$1")" 2>/dev/null || true
}

fail() {
    echo "setup check: FAILED: $*" >&2
    shot "failed"
    for log in "$scratch"/*.log; do
        [[ -f "$log" ]] || continue
        echo "--- $(basename "$log"):" >&2
        tail -n 30 "$log" >&2
    done
    exit 1
}

step() {
    echo "setup check: $*"
}

# Polls a command until it succeeds; fails the check with the message after the timeout.
wait_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + kTimeout))
    until "$@"; do
        if [[ -n "$watched" ]] && ! kill -0 "$watched" 2>/dev/null; then
            fail "the program ended while waiting: $message"
        fi
        ((SECONDS < deadline)) || fail "timed out: $message"
        sleep 0.2
    done
}

# The shown windows whose title is exactly the text, letter case too.
windows_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
        [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1" ]] && echo "$id"
    done
}

shown() {
    (($(windows_titled "$1" | wc -l) >= ${2:-1}))
}

id_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

ended() {
    ! kill -0 "$1" 2>/dev/null
}

# Gives the newest window of the title the keyboard and presses the keys.
keys_to() {
    local window
    window=$(windows_titled "$1" | tail -1)
    [[ -n "$window" ]] || fail "no window titled $1"
    shift
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers "$@"
}

# Waits for the process to end and checks that it ended with 0.
ends_well() {
    local pid=$1 what=$2
    wait_until "$what ends" ended "$pid"
    local status=0
    wait "$pid" || status=$?
    ((status == 0)) || fail "$what ended with status $status"
}

start_setup() {
    (cd "$scratch" && exec "$scratch/disk1/setup") >"$scratch/$1.log" 2>&1 &
    setup_pid=$!
    pids+=("$setup_pid")
}

active_is() {
    [[ "$(xdotool getwindowname "$(xdotool getactivewindow 2>/dev/null)" 2>/dev/null)" == "$1" ]]
}

# The disk prompt stands over the status dialog, both titled with the application's name;
# the prompt, modal, has the keyboard.
answer_disk_prompt() {
    wait_until "the second disk is asked for" shown "Zentor" 2
    wait_until "the prompt has the keyboard" active_is "Zentor"
    shot "$1"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$scratch/disk 2"
    xdotool key Return
}

installed="$scratch/home/ZENTOR3"
entry="$scratch/data/applications/zentor-zentor.desktop"

mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/runtime" "$scratch/disk 2"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
cp -r "$distribution" "$scratch/disk1"
mv "$scratch/disk1/SAMPLES.ZIP" "$scratch/disk 2/"

# -noreset: without it the server resets whenever its last client leaves, and a client
# connecting meanwhile is refused.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
wait_until "Xvfb starts" test -s "$scratch/display"
export DISPLAY=":$(head -1 "$scratch/display")"
wait_until "the X server answers" bash -c 'xprop -root >/dev/null 2>&1'
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
wait_until "openbox runs" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

step "the install dialog over the backdrop"
start_setup setup
watched=$setup_pid
wait_until "the install dialog opens" shown "INSTALL"
shot "install-dialog"

step "a second start is refused"
(cd "$scratch" && exec "$scratch/disk1/setup") >"$scratch/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_until "a second start says so" shown "setup"
shot "already-running"
keys_to "setup" Return
ends_well "$second" "the second start"

step "install, the second disk from its own directory"
keys_to "INSTALL" Return
answer_disk_prompt "disk-prompt"
wait_until "the install completes" shown "Setup"
shot "completed"
[[ -x "$installed/zentor" ]] || fail "zentor is not installed as a program"
[[ -d "$installed/zentor.hlp" && -d "$installed/SAMPLES" && -d "$installed/ANIM" ]] ||
    fail "the help, the samples or the projects' directories are missing"
stored="C:${installed//\//\\}"
expected=$(printf 'Anim: %s\\ANIM\nTarga: %s\\TARGA\nTemp: C:\\tmp' "$stored" "$stored")
[[ "$(cat "$installed/projects.vrn")" == "$expected" ]] || fail "the projects list is not right"
[[ -f "$entry" ]] || fail "no menu entry"
checked=$(desktop-file-validate "$entry" "$scratch/data/desktop-directories/zentor.directory" 2>&1) ||
    fail "the menu entries do not pass: $checked"
keys_to "Setup" Return
ends_well "$setup_pid" "setup"

step "a rerun leaves the projects alone, saying so once each"
start_setup rerun
watched=$setup_pid
wait_until "the install dialog opens again" shown "INSTALL"
keys_to "INSTALL" Return
answer_disk_prompt "disk-prompt-again"
for project in Anim Targa Temp; do
    wait_until "the message about $project:" shown "setup"
    box=$(windows_titled "setup" | tail -1)
    shot "already-listed-$project"
    keys_to "setup" Return
    wait_until "the message about $project: closes" id_gone "$box"
done
wait_until "the rerun completes" shown "Setup"
keys_to "Setup" Return
ends_well "$setup_pid" "the rerun"
[[ "$(cat "$installed/projects.vrn")" == "$expected" ]] || fail "the rerun changed the projects list"
watched=""

step "the installed program starts from its menu entry"
# The entry as a desktop starts it: Exec unquoted by the desktop-entry rules, in Path.
/usr/bin/python3 - "$entry" >"$scratch/zentor.log" 2>&1 <<'EOF' &
import os, sys

def unescape(value):
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            i += 1
            c = {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(value[i], value[i])
        out.append(c)
        i += 1
    return "".join(out)

def arguments(exec_value):
    args, current, quoted, started, i = [], [], False, False, 0
    while i < len(exec_value):
        c = exec_value[i]
        if quoted and c == "\\" and i + 1 < len(exec_value):
            i += 1
            current.append(exec_value[i])
        elif c == '"':
            quoted, started = not quoted, True
        elif c == "%" and exec_value[i + 1 : i + 2] == "%":
            current.append("%")
            i += 1
        elif c == " " and not quoted:
            if started or current:
                args.append("".join(current))
            current, started = [], False
        else:
            current.append(c)
        i += 1
    if started or current:
        args.append("".join(current))
    return args

keys = {}
with open(sys.argv[1], encoding="utf-8") as f:
    for line in f:
        if "=" in line:
            key, value = line.rstrip("\n").split("=", 1)
            keys[key] = value
program = arguments(unescape(keys["Exec"]))
os.chdir(unescape(keys["Path"]))
os.execv(program[0], program)
EOF
zentor=$!
pids+=("$zentor")
watched=$zentor
wait_until "the frame appears" shown "Zentor"
shot "zentor-from-its-entry"
keys_to "Zentor" alt+F4
ends_well "$zentor" "zentor"

echo "setup check: every step passed; screenshots in $shots"
