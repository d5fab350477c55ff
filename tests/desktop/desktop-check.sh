#!/usr/bin/env bash
# The running program on a real X server, tried as a user would try it: Xvfb with openbox,
# then Xvfb alone, driven by xdotool with real clicks and keys. Every wait polls with a
# generous timeout, so a slow machine only makes it slower. Screenshots of each step go to
# the screenshot directory.
#
#   desktop-check.sh <zentor program> <screenshot directory>
#
# Ends with 0 when every step did what a user expects, else with 1 and the step that failed.
set -euo pipefail

program=$(realpath "$1")
shots=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
readonly kTimeout=60

for tool in Xvfb openbox xdotool xprop xwininfo import convert ffprobe; do
    if ! command -v "$tool" >/dev/null; then
        echo "desktop check: $tool is missing; scripts/install-deps.sh installs it" >&2
        exit 1
    fi
done

scratch=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
shot_number=0
pass=""
# The colour of the frame's empty workspace.
readonly workspace="#808080"
middle_x=0
middle_y=0

stop() {
    local pid=$1
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}

cleanup() {
    stop "$app_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT

rm -rf "$shots"
mkdir -p "$shots"

shot() {
    shot_number=$((shot_number + 1))
    import -window root "$(printf '%s/%02d-%s-%s.png' "$shots" "$shot_number" "$pass" "$1")" \
        2>/dev/null || true
}

fail() {
    echo "desktop check ($pass): FAILED: $*" >&2
    shot "failed"
    if [[ -n "$xvfb_pid" ]] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "--- Xvfb has ended:" >&2
        cat "$scratch/xvfb.log" >&2
    fi
    if [[ -f "$scratch/program.log" ]]; then
        echo "--- the program's output:" >&2
        tail -n 40 "$scratch/program.log" >&2
    fi
    exit 1
}

step() {
    echo "desktop check ($pass): $*"
}

# Polls a command until it succeeds; fails the check with the message after the timeout.
wait_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + kTimeout))
    until "$@"; do
        if [[ -n "$app_pid" ]] && ! kill -0 "$app_pid" 2>/dev/null; then
            fail "the program ended while waiting: $message"
        fi
        ((SECONDS < deadline)) || fail "timed out: $message"
        sleep 0.2
    done
}

# The ids of the shown windows whose title is exactly the text.
windows_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

window_shown() {
    [[ -n "$(windows_named "$1")" ]]
}

window_gone() {
    [[ -z "$(windows_named "$1")" ]]
}

# Whether at least the number of windows show with the title.
shown_at_least() {
    (($(windows_named "$1" | wc -l) >= $2))
}

# Whether the window of the id is no longer on the screen.
id_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}

# How many of the program's windows are mapped, its menus' popups among them.
program_windows_shown() {
    xdotool search --onlyvisible --class zentor 2>/dev/null | wc -l
}

more_program_windows_than() {
    (($(program_windows_shown) > $1))
}

title_is() {
    [[ "$(xdotool getwindowname "$1" 2>/dev/null)" == "$2" ]]
}

hex() {
    printf '0x%x' "$1"
}

# The top-level windows from the bottom of the stack to the top, as hex ids.
stacking() {
    if [[ -n "$wm_pid" ]]; then
        xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'
    else
        # xwininfo lists the top of the stack first.
        xwininfo -root -children | awk '/^ +0x/ {print $1}' | tac
    fi
}

# Whether the first window lies above the second.
above() {
    local first second position=0 first_at=-1 second_at=-1
    first=$(hex "$1")
    second=$(hex "$2")
    for id in $(stacking); do
        [[ "$((id))" == "$((first))" ]] && first_at=$position
        [[ "$((id))" == "$((second))" ]] && second_at=$position
        position=$((position + 1))
    done
    ((first_at > second_at && second_at >= 0))
}

focused() {
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]
}

transient_for() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
    [[ -n "$owner" && "$((owner))" == "$2" ]]
}

# The frame's client area on the screen: frame_x, frame_y, frame_width, frame_height.
read_frame_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$frame" | sed 's/^/frame_/' | tr 'A-Z' 'a-z')"
}

# The colour of a pixel of the screen, as #rrggbb.
pixel() {
    local file="$scratch/pixel.png"
    import -window root -crop "1x1+$1+$2" "$file" 2>/dev/null
    convert "$file" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | head -1
}

pixel_is() {
    [[ "$(pixel "$1" "$2")" == "$3" ]]
}

pixel_is_not() {
    [[ "$(pixel "$1" "$2")" != "$3" ]]
}

# The first row from y down the column x whose pixel is the blue of an active title bar.
title_bar_row() {
    local x=$1 y=$2 file="$scratch/column.png"
    import -window root -crop "1x200+$x+$y" "$file" 2>/dev/null
    convert "$file" -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
        awk -v y="$y" '$4 > $2 + 60 && $4 > 120 { print y + $1; exit }'
}

# A click where it does nothing but take the keyboard: the frame's status bar.
# On a busy machine a click can land while a window just shown still takes the focus: the
# click is made again until the frame has it.
click_status_bar() {
    local deadline=$((SECONDS + kTimeout)) clicked=""
    until [[ -n "$clicked" ]] && focused "$frame"; do
        ((SECONDS < deadline)) || fail "timed out: the frame takes the keyboard"
        clicked=yes
        read_frame_geometry
        xdotool mousemove "$((frame_x + frame_width / 2))" "$((frame_y + frame_height - 8))" click 1
        local settle=$((SECONDS + 3))
        while ((SECONDS < settle)) && ! focused "$frame"; do
            sleep 0.2
        done
    done
}

start_program() {
    local samples="$scratch/$pass/samples"
    mkdir -p "$samples" "$scratch/$pass/config"
    "$top/scripts/list-sample-projects.sh" "$samples"
    # The sample figure, which the figure dialog lists and which the user saves.
    cp -r "$top/samples/walker" "$samples/walker"
    # The direction view's camera cone is magenta, the colour that tells the character
    # window's selected branch: it is switched off, so that only the branch shows magenta.
    mkdir -p "$scratch/$pass/config/zentor"
    printf '[DIRECTION]\nCameraCone=OFF\n' >"$scratch/$pass/config/zentor/zentor.ini"
    wait_until "the X server answers" display_answers
    (cd "$samples" && XDG_CONFIG_HOME="$scratch/$pass/config" exec "$program") \
        >"$scratch/program.log" 2>&1 &
    app_pid=$!
    wait_until "the frame appears" window_shown "Zentor"
    frame=$(windows_named "Zentor" | head -1)
}

exit_with_alt_f4() {
    click_status_bar
    xdotool key alt+F4
    local deadline=$((SECONDS + kTimeout))
    while kill -0 "$app_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "Alt+F4 did not end the program"
        sleep 0.2
    done
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    ((status == 0)) || fail "the program ended with status $status"
}

# A modal dialog stays above the frame and keeps the keyboard when the frame is clicked;
# Esc closes it and the frame answers again.
check_preferences() {
    step "Global Preferences over a clicked frame"
    click_status_bar
    xdotool key ctrl+g
    wait_until "Global Preferences opens" window_shown "Global Preferences"
    local dialog
    dialog=$(windows_named "Global Preferences")
    if [[ -n "$wm_pid" ]]; then
        transient_for "$dialog" "$frame" || fail "Global Preferences is not transient for the frame"
        xprop -id "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
            fail "Global Preferences is not modal for the window manager"
    fi
    shot "preferences"
    read_frame_geometry
    xdotool mousemove "$((frame_x + 40))" "$((frame_y + frame_height - 60))" click 1
    sleep 1
    wait_until "Global Preferences stays above the frame" above "$dialog" "$frame"
    wait_until "Global Preferences keeps the keyboard" focused "$dialog"
    shot "preferences-after-a-click-on-the-frame"
    xdotool key Escape
    wait_until "Esc closes Global Preferences" window_gone "Global Preferences"
}

# The help window opens beside the documents, below the menu and the bars, stays above the
# frame when the frame is clicked, and closes with Esc and Alt+F4.
check_help() {
    step "help"
    click_status_bar
    xdotool key F1
    wait_until "F1 opens the help" window_shown "Zentor Help"
    local help help_x help_y
    help=$(windows_named "Zentor Help")
    read_frame_geometry
    eval "$(xdotool getwindowgeometry --shell "$help" | sed -n 's/^X=/help_x=/p; s/^Y=/help_y=/p')"
    ((help_y >= frame_y + 40)) || fail "the help window covers the menu or the bars (y $help_y)"
    ((help_x > frame_x)) || fail "the help window sits at the left edge (x $help_x)"
    shot "help"
    xdotool mousemove "$((frame_x + 40))" "$((frame_y + frame_height - 60))" click 1
    wait_until "the frame takes the click" focused "$frame"
    wait_until "the help window stays above the frame" above "$help" "$frame"
    shot "help-after-a-click-on-the-frame"
    for key in Escape alt+F4; do
        if window_gone "Zentor Help"; then
            click_status_bar
            xdotool key F1
            wait_until "F1 opens the help again" window_shown "Zentor Help"
            help=$(windows_named "Zentor Help")
        fi
        eval "$(xdotool getwindowgeometry --shell "$help" | sed -n 's/^X=/help_x=/p; s/^Y=/help_y=/p')"
        xdotool mousemove "$((help_x + 200))" "$((help_y + 300))" click 1
        wait_until "the help window takes the keyboard" focused "$help"
        xdotool key "$key"
        wait_until "$key closes the help window" window_gone "Zentor Help"
        window_shown "Zentor" || fail "$key in the help window closed the frame"
    done
}

# Open asks for a choreography in a dialog above the frame; Esc closes it.
check_message_box() {
    step "the Open dialog"
    click_status_bar
    xdotool key ctrl+o
    wait_until "the Open dialog opens" window_shown "Open Choreography"
    local box
    box=$(windows_named "Open Choreography" | head -1)
    if [[ -n "$wm_pid" ]]; then
        transient_for "$box" "$frame" || fail "the Open dialog is not transient for the frame"
    fi
    wait_until "the Open dialog is above the frame" above "$box" "$frame"
    shot "open-dialog"
    wait_until "the Open dialog has the keyboard" focused "$box"
    xdotool key Escape
    wait_until "Esc closes the Open dialog" id_gone "$box"
}

# A new direction window is maximized from its title bar, restored from the Window menu and
# closed with Ctrl+F4; the frame's title and the screen follow.
# Ctrl+N on an empty workspace; middle_x and middle_y are then a point the window covers.
open_direction_window() {
    click_status_bar
    read_frame_geometry
    middle_x=$((frame_x + frame_width / 2))
    middle_y=$((frame_y + frame_height / 2))
    wait_until "the workspace is empty" pixel_is "$middle_x" "$middle_y" "$workspace"
    xdotool key ctrl+n
    wait_until "Ctrl+N opens a direction window" pixel_is_not "$middle_x" "$middle_y" "$workspace"
}

# A path of one point where the user clicks with the Add tool (A), left of the middle, away
# from the panels: the figures the figure dialog adds go on the selected path.
# A busy machine may not have given the new window the keyboard yet: the key and the click
# are tried again until the point shows.
add_path_point() {
    save_workspace "$scratch/before-point.png"
    local tries
    for tries in 1 2 3; do
        xdotool key a
        sleep 0.3
        xdotool mousemove "$((middle_x - 120))" "$((middle_y - 40))" click 1
        local deadline=$((SECONDS + kTimeout / 3))
        while ((SECONDS < deadline)); do
            workspace_differs_from "$scratch/before-point.png" && return 0
            sleep 0.2
        done
    done
    fail "timed out: the Add tool's click adds a path point"
}

check_document_window() {
    step "a direction window: maximize, restore, close"
    open_direction_window
    local corner_x=$((frame_x + frame_width - 12)) corner_y=$((frame_y + frame_height - 40))
    shot "direction-window"
    local title_y
    title_y=$(title_bar_row "$((frame_x + 300))" "$frame_y")
    [[ -n "$title_y" ]] || fail "no title bar of a direction window"
    xdotool mousemove "$((frame_x + 300))" "$((title_y + 6))" click --repeat 2 --delay 120 1
    wait_until "the direction window maximizes" title_is "$frame" "Zentor - [DIRECTION: [Top]]"
    wait_until "the maximized window fills the workspace" \
        pixel_is_not "$corner_x" "$corner_y" "$workspace"
    shot "maximized"
    local shown
    shown=$(program_windows_shown)
    xdotool key alt+w
    wait_until "Alt+W opens the Window menu" more_program_windows_than "$shown"
    xdotool key c
    wait_until "Window > Cascade restores it" title_is "$frame" "Zentor"
    wait_until "the restored window leaves the workspace" \
        pixel_is "$corner_x" "$corner_y" "$workspace"
    shot "restored"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes it" pixel_is "$middle_x" "$middle_y" "$workspace"
    shot "closed"
}

# The workspace's client area below the menu and the bars and above the status bar, as
# "width x height + x + y" for convert.
workspace_crop() {
    read_frame_geometry
    echo "$((frame_width - 8))x$((frame_height - 100))+$((frame_x + 4))+$((frame_y + 60))"
}

# How many pixels of the workspace have the colour (#rrggbb).
colour_count() {
    import -window root -crop "$(workspace_crop)" "$scratch/count.png" 2>/dev/null
    convert "$scratch/count.png" -depth 8 txt:- | grep -ci "$1" || true
}

colour_shown() {
    (($(colour_count "$1") > $2))
}

# The screen positions "x y" of the white pixels of the left half of the workspace, where no
# panel lies, lowest and then leftmost first; the half narrowed by so many pixels, if given.
left_white_pixels() {
    local narrow=${1:-0} crop x0 y0
    crop=$(workspace_crop)
    x0=${crop#*+}
    y0=${x0#*+}
    x0=${x0%%+*}
    crop="$((${crop%%x*} / 2 - narrow))x${crop#*x}"
    import -window root -crop "$crop" "$scratch/white.png" 2>/dev/null
    convert "$scratch/white.png" -depth 8 txt:- | grep -i "#FFFFFF" |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/p' |
        sort -k2,2nr -k1,1n | awk -v x0="$x0" -v y0="$y0" '{ print $1 + x0, $2 + y0 }'
}

# Whether more than a few pixels of the two pictures differ.
pictures_differ() {
    local differ
    differ=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    ((${differ%% *} > 20))
}

# The screen position "x y" of the first pixel of the colour (#rrggbb) in the area (a convert
# geometry), the pixels ordered by sort's keys of x (1) and y (2).
first_pixel() {
    local crop=$1 x0 y0
    x0=${crop#*+}
    y0=${x0#*+}
    x0=${x0%%+*}
    import -window root -crop "$crop" "$scratch/pixels.png" 2>/dev/null
    # shellcheck disable=SC2086
    convert "$scratch/pixels.png" -depth 8 txt:- | grep -i "$2" |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/p' |
        sort $3 | head -1 | awk -v x0="$x0" -v y0="$y0" '{ print $1 + x0, $2 + y0 }'
}

# The screen position of the lowest and then leftmost white pixel of the workspace, the foot
# of a joint's plus sign: "x y" of the joint.
lowest_joint() {
    local crop
    crop=$(workspace_crop)
    # Only the left half of the workspace, where no panel lies.
    crop="$((${crop%%x*} / 2))x${crop#*x}"
    first_pixel "$crop" "#FFFFFF" "-k2,2nr -k1,1n" | awk '{ print $1, $2 - 2 }'
}

# Whether the workspace's pixels (or those of the area given, a convert geometry) differ
# from those of the picture.
workspace_differs_from() {
    import -window root -crop "${2:-$(workspace_crop)}" "$scratch/now.png" 2>/dev/null
    pictures_differ "$1" "$scratch/now.png"
}

workspace_is() {
    ! workspace_differs_from "$@"
}

save_workspace() {
    import -window root -crop "${2:-$(workspace_crop)}" "$1" 2>/dev/null
}

# The way in for a new user: a new scene, the sample figure added with F6 and shown with F2
# zoomed to fit, its views turned, a segment picked and rotated, the figure saved and there
# again in a new scene, and the Sculpt window on the segment, where a dragged point moves in
# every view, Undo puts it back and the Text tool adds a word.
check_character_window() {
    step "a figure in the character window"
    local magenta="#FF00FF" cyan="#00FFFF"
    open_direction_window
    add_path_point
    xdotool key F6
    wait_until "F6 opens the figure dialog" window_shown "Add Character To Path"
    shot "figure-dialog"
    xdotool key Return
    wait_until "OK closes the figure dialog" window_gone "Add Character To Path"
    # The scene poses and draws the figure it took under the busy cursor; a key pressed
    # before it is done can go unnoticed.
    sleep 2
    xdotool key F2
    wait_until "F2 shows the figure, selected from its root" colour_shown "$magenta" 200
    shot "character-window"
    read_frame_geometry
    local title_y
    title_y=$(title_bar_row "$((frame_x + 200))" "$frame_y")
    [[ -n "$title_y" ]] || fail "no title bar of the character window"
    xdotool mousemove "$((frame_x + 200))" "$((title_y + 6))" click --repeat 2 --delay 120 1
    wait_until "the character window maximizes in the Front view" \
        title_is "$frame" "Zentor - [CHARACTER: [Front] walker]"
    sleep 0.5
    shot "character-window-maximized"
    xdotool key KP_7
    wait_until "keypad 7 turns to Bird's Eye" title_is "$frame" "Zentor - [CHARACTER: [Bird's Eye] walker]"
    shot "birds-eye"
    xdotool key KP_2
    wait_until "keypad 2 turns back to Front" title_is "$frame" "Zentor - [CHARACTER: [Front] walker]"
    sleep 0.5

    step "pick a leg and rotate it"
    # The Info panel shown, and both panels moved off the figure to the right.
    xdotool key ctrl+i
    wait_until "Ctrl+I shows the Info panel" window_shown "Info"
    read_frame_geometry
    xdotool windowmove "$(windows_named "Tools" | head -1)" "$((frame_x + frame_width - 90))" "$((frame_y + 90))"
    xdotool windowmove "$(windows_named "Info" | head -1)" "$((frame_x + frame_width - 140))" "$((frame_y + 300))"
    sleep 0.5
    local joint x y
    joint=$(lowest_joint)
    [[ -n "$joint" ]] || fail "no joint marker in the character window"
    read -r x y <<<"$joint"
    xdotool mousemove "$x" "$y" click 1
    wait_until "the rest of the figure is drawn unselected" colour_shown "$cyan" 200
    shot "leg-picked"
    save_workspace "$scratch/picked.png"
    xdotool key r
    xdotool mousemove "$x" "$y" mousedown 1
    for dy in 10 20 30 40 50 60; do
        xdotool mousemove "$x" "$((y - dy))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "the leg turns" workspace_differs_from "$scratch/picked.png"
    sleep 0.5
    shot "leg-rotated"
    save_workspace "$scratch/rotated.png"
    local figure_file="$scratch/$pass/samples/walker/walker.fig"
    xdotool key alt+i
    sleep 0.5
    xdotool key s
    wait_until "Figure > Save writes the turned leg" bash -c "! cmp -s '$figure_file' '$top/samples/walker/walker.fig'"

    step "the Sculpt window on the leg"
    xdotool key F2
    wait_until "F2 opens the Sculpt window on the leg" title_is "$frame" "Zentor - [SCULPTURE: [Front] rightleg]"
    # A key while the window paints would stop the painting: the user waits to see the model.
    sleep 1
    shot "sculpt-window"
    xdotool key ctrl+shift+4
    wait_until "Quad View tiles four Sculpt windows" title_is "$frame" "Zentor"
    sleep 1
    shot "sculpt-quad"
    read_frame_geometry
    # From a maximized window too the views fill the workspace down to the icon row.
    wait_until "the lower views reach down the workspace" \
        pixel_is_not "$((frame_x + frame_width / 4))" "$((frame_y + frame_height * 3 / 4))" "$workspace"
    # A click in the Bird's Eye view at the lower left selects the nearest point, and a drag
    # from there moves it.
    local px=$((frame_x + frame_width / 4)) py=$((frame_y + frame_height / 3))
    xdotool mousemove "$px" "$py" click 1
    sleep 1
    save_workspace "$scratch/sculpt.png"
    xdotool mousemove "$px" "$py" mousedown 1
    for d in 8 16 24 32; do
        xdotool mousemove "$((px + d))" "$((py + d))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "the dragged point moves" workspace_differs_from "$scratch/sculpt.png"
    sleep 0.5
    shot "sculpt-point-dragged"
    # The four views are the quarters of the box their black client areas fill.
    import -window root -crop "$(workspace_crop)" +repage "$scratch/dragged.png" 2>/dev/null
    local box_w box_h box_x box_y
    read -r box_w box_h box_x box_y <<<"$(convert "$scratch/dragged.png" -fill white +opaque "#000000" \
        -negate -trim -format "%w %h %X %Y" info: | tr -d '+')"
    local half_w=$((box_w / 2)) half_h=$((box_h / 2))
    for corner in "0 0" "$half_w 0" "0 $half_h" "$half_w $half_h"; do
        read -r cx cy <<<"$corner"
        local region="${half_w}x${half_h}+$((box_x + cx))+$((box_y + cy))"
        convert "$scratch/sculpt.png" -crop "$region" +repage "$scratch/a.png"
        convert "$scratch/dragged.png" -crop "$region" +repage "$scratch/b.png"
        local changed
        changed=$(compare -metric AE "$scratch/a.png" "$scratch/b.png" null: 2>&1 || true)
        ((${changed%% *} > 5)) || fail "the point did not move in the view at $corner of the views"
    done
    click_status_bar
    xdotool key ctrl+z
    wait_until "Undo puts the point back" workspace_is "$scratch/sculpt.png"
    shot "sculpt-undone"

    step "the Text tool turns a word into splines of the leg"
    xdotool key f
    wait_until "F opens the font dialog" window_shown "Font"
    xdotool type --delay 50 "Zentor"
    shot "text-font-dialog"
    xdotool key Return
    wait_until "OK closes the font dialog" window_gone "Font"
    wait_until "the word shows in the views" workspace_differs_from "$scratch/sculpt.png"
    sleep 0.5
    shot "sculpt-text"

    step "a new scene: the saved rotation is there again"
    click_status_bar
    xdotool key ctrl+n
    wait_until "the scene asks to be saved" shown_at_least "Zentor" 2
    local box
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "No leaves the scene unsaved" id_gone "$box"
    sleep 0.5
    add_path_point
    xdotool key F6
    wait_until "F6 opens the figure dialog again" window_shown "Add Character To Path"
    xdotool key Return
    wait_until "OK closes it" window_gone "Add Character To Path"
    sleep 2
    xdotool key F2
    wait_until "F2 shows the figure again" colour_shown "$magenta" 200
    sleep 1
    shot "figure-again"
    xdotool key ctrl+shift+4
    wait_until "Quad View tiles four character windows" title_is "$frame" "Zentor"
    sleep 1
    shot "character-quad"
    click_status_bar
    xdotool key ctrl+n
    wait_until "the scene asks again" shown_at_least "Zentor" 2
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "No again" id_gone "$box"
    click_status_bar
    xdotool key ctrl+F4
    sleep 0.5
}

# The client area's upper left corner of a top-level window on the screen: "x y".
client_origin() {
    xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *\([0-9]*\)/\1/p; s/.*Absolute upper-left Y: *\([0-9]*\)/\1/p' |
        paste -sd ' '
}

# A message box of the program over the frame, whatever the frame's title.
question_shown() {
    [[ -n "$(windows_named "Zentor" | grep -v "^$frame\$")" ]]
}

windows_differ() {
    import -window "$1" "$scratch/window-now.png" 2>/dev/null
    local differ
    differ=$(compare -metric AE "$2" "$scratch/window-now.png" null: 2>&1 || true)
    ((${differ%% *} > 0))
}

# The character window's panels and dialogs on the sample figure: Ctrl+R shows the
# Constraints window and a drag in minimum-latitude mode turns the picked leg to the limit; A
# adds a segment "tail" that opens in a Sculpt window; F3 gives it a red colour; the figure is
# saved, and in a new scene the limits, the segment and its colour are there again.
check_character_panels() {
    step "the Constraints window, a new segment and its colour"
    local magenta="#FF00FF" red="#FF0000"
    local figure_file="$scratch/$pass/samples/walker/walker.fig"
    open_direction_window
    add_path_point
    xdotool key F6
    wait_until "F6 opens the figure dialog" window_shown "Add Character To Path"
    xdotool key Return
    wait_until "OK closes the figure dialog" window_gone "Add Character To Path"
    sleep 2
    xdotool key F2
    wait_until "F2 shows the figure" colour_shown "$magenta" 200
    read_frame_geometry
    local title_y
    title_y=$(title_bar_row "$((frame_x + 200))" "$frame_y")
    [[ -n "$title_y" ]] || fail "no title bar of the character window"
    xdotool mousemove "$((frame_x + 200))" "$((title_y + 6))" click --repeat 2 --delay 120 1
    wait_until "the character window maximizes" title_is "$frame" "Zentor - [CHARACTER: [Front] walker]"
    sleep 0.5
    local joint x y
    joint=$(lowest_joint)
    [[ -n "$joint" ]] || fail "no joint marker in the character window"
    read -r x y <<<"$joint"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.5

    xdotool key ctrl+r
    wait_until "Ctrl+R shows the Constraints window" window_shown "Constraints"
    local constraints cx cy
    constraints=$(windows_named "Constraints" | head -1)
    xdotool windowmove "$constraints" "$((frame_x + frame_width - 260))" "$((frame_y + 90))"
    sleep 0.5
    read -r cx cy <<<"$(client_origin "$constraints")"
    shot "constraints"
    # The minimum-latitude button, then a drag of 200 pixels to the right: 100 degrees, past
    # the leg's latitude of 60 from the rotation before.
    xdotool mousemove "$((cx + 27))" "$((cy + 26))" click 1
    sleep 0.3
    save_workspace "$scratch/before-limit.png"
    xdotool mousemove "$x" "$y" mousedown 1
    for dx in 40 80 120 160 200; do
        xdotool mousemove "$((x + dx))" "$y"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "the leg turns to the new minimum latitude" workspace_differs_from "$scratch/before-limit.png"
    sleep 0.5
    shot "minimum-latitude"
    import -window "$constraints" "$scratch/limits.png" 2>/dev/null

    xdotool key a
    wait_until "A opens Add Segment" window_shown "Add Segment"
    shot "add-segment"
    xdotool type tail
    xdotool key Return
    wait_until "the new segment opens in a Sculpt window" title_is "$frame" "Zentor - [SCULPTURE: [Front] tail]"
    sleep 0.5
    shot "tail-sculpt"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the Sculpt window" bash -c "! xdotool getwindowname $frame | grep -q SCULPTURE"
    local shown
    shown=$(program_windows_shown)
    xdotool key alt+w
    wait_until "Alt+W opens the Window menu" more_program_windows_than "$shown"
    xdotool key 2
    wait_until "the Window menu brings the character window back" \
        title_is "$frame" "Zentor - [CHARACTER: [Front] walker]"
    sleep 0.5

    xdotool key F3
    wait_until "F3 opens Segment Attributes" window_shown "Segment Attributes"
    xdotool key Tab space
    wait_until "Set opens the colour chooser" window_shown "Select Color"
    xdotool key alt+h ctrl+a
    xdotool type "#ff0000"
    xdotool key Return
    wait_until "OK closes the colour chooser" window_gone "Select Color"
    wait_until "the swatch shows the new colour" colour_shown "$red" 50
    shot "segment-colour"
    xdotool key Escape
    wait_until "Esc closes Segment Attributes" window_gone "Segment Attributes"
    sleep 0.5
    xdotool key alt+i
    sleep 0.5
    xdotool key s
    wait_until "Figure > Save writes the tail and the limit" bash -c \
        "grep -q 'tail' '$figure_file' && grep -q '0 360 100 180' '$figure_file'"

    step "a new scene: the limits, the segment and its colour are there again"
    click_status_bar
    xdotool key ctrl+n
    wait_until "the scene asks to be saved" question_shown
    local box
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "No leaves the scene unsaved" id_gone "$box"
    sleep 0.5
    add_path_point
    xdotool key F6
    wait_until "F6 opens the figure dialog again" window_shown "Add Character To Path"
    xdotool key Return
    wait_until "OK closes it" window_gone "Add Character To Path"
    sleep 2
    xdotool key F2
    wait_until "F2 shows the figure again" colour_shown "$magenta" 200
    sleep 1
    # From the root, [ steps back to the last segment, the tail, and then to the leg.
    xdotool key bracketleft
    sleep 0.5
    xdotool key F3
    wait_until "F3 opens Segment Attributes on the tail" window_shown "Segment Attributes"
    wait_until "the tail is red again" colour_shown "$red" 50
    shot "colour-again"
    xdotool key Escape
    wait_until "Esc closes it" window_gone "Segment Attributes"
    sleep 0.5
    xdotool key bracketleft
    wait_until "the Constraints window shows again" window_shown "Constraints"
    constraints=$(windows_named "Constraints" | head -1)
    sleep 0.5
    windows_differ "$constraints" "$scratch/limits.png" && fail "the leg's limits are not those saved"
    shot "limits-again"
    click_status_bar
    xdotool key ctrl+n
    wait_until "the scene asks again" question_shown
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "No again" id_gone "$box"
    click_status_bar
    xdotool key ctrl+F4
    sleep 0.5
}

# Edit > Script... (Ctrl+L) in a scene without figures says so in a box; Enter closes it and
# the direction window stays.
# Presses the key until the condition holds, a few seconds between tries: a window that is
# still drawing takes a key that comes meanwhile as the user's wish to stop the drawing.
press_until() {
    local message=$1 key=$2
    shift 2
    local deadline=$((SECONDS + kTimeout))
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out: $message"
        xdotool key "$key"
        local settle=$((SECONDS + 4))
        while ((SECONDS < settle)) && ! "$@"; do
            sleep 0.2
        done
    done
}

check_script_without_figures() {
    step "Ctrl+L in a direction window without figures"
    open_direction_window
    press_until "Ctrl+L shows a message box" ctrl+l shown_at_least "Zentor" 2
    local box
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    shot "no-figures"
    wait_until "the message box has the keyboard" focused "$box"
    xdotool key Return
    wait_until "Enter closes the message box" id_gone "$box"
    pixel_is_not "$middle_x" "$middle_y" "$workspace" || fail "the direction window went with the box"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes it" pixel_is "$middle_x" "$middle_y" "$workspace"
}

# The scene with the sample figure, maximized, saved with Ctrl+S under the name the new
# scene's dialog asks for, closed, and opened again with Ctrl+O: its window comes back
# maximized and titled by the file, and draws the scene's grid and markers.
check_choreography_file() {
    step "a scene saved and opened again"
    local grey="#808080" green="#00FF00"
    local name="C:${scratch//\//\\}\\$pass\\samples\\scene"
    open_direction_window
    add_path_point
    xdotool key F6
    wait_until "F6 opens the figure dialog" window_shown "Add Character To Path"
    xdotool key Return
    wait_until "OK closes the figure dialog" window_gone "Add Character To Path"
    read_frame_geometry
    local title_y
    title_y=$(title_bar_row "$((frame_x + 300))" "$frame_y")
    [[ -n "$title_y" ]] || fail "no title bar of the direction window"
    xdotool mousemove "$((frame_x + 300))" "$((title_y + 6))" click --repeat 2 --delay 120 1
    wait_until "the direction window maximizes" title_is "$frame" "Zentor - [DIRECTION: [Top]]"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Ctrl+S asks the new scene's name" window_shown "New Choreography"
    shot "new-choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key Return
    wait_until "the scene is written" test -s "$scratch/$pass/samples/scene.cho"
    wait_until "the title names the scene" title_is "$frame" "Zentor - [DIRECTION: [Top] scene]"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the saved scene without a question" \
        pixel_is "$middle_x" "$middle_y" "$workspace"
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$name.cho"
    xdotool key Return
    wait_until "the scene comes back maximized" title_is "$frame" "Zentor - [DIRECTION: [Top] scene]"
    wait_until "the grid is drawn" colour_shown "$grey" 500
    wait_until "the markers are drawn" colour_shown "$green" 20
    shot "choreography-opened"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes it" pixel_is "$middle_x" "$middle_y" "$workspace"
}

# File > Open (Ctrl+O) on the choreography of the stored name.
open_choreography() {
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
}

# The README's way into a render: the sample scene opened in the camera's view, Photo chosen
# in the render settings, the Render tool (`) and a drag over the view; a render window shows
# the frames as they come and Esc stops it with the frames so far in samples/Targa.
render_window_shown() {
    [[ -n "$(xdotool search --onlyvisible --name '^RENDER: ' 2>/dev/null || true)" ]]
}

render_window_gone() {
    ! render_window_shown
}

check_sample_render() {
    step "the sample scene rendered"
    local name="C:${scratch//\//\\}\\$pass\\samples\\walk.cho" targa="$scratch/$pass/samples/Targa"
    # The sample scene joins the samples now: the figure dialog of the checks before lists the
    # walker alone.
    cp -r "$top/samples/walk.cho" "$top/samples/Strider" "$scratch/$pass/samples/"
    open_choreography "$name"
    wait_until "the sample opens in the camera's view" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    wait_until "the walker is drawn" colour_shown "#00FFFF" 100
    shot "sample-scene"
    # Photo and Shadows in the render settings of Global Preferences, then OK.
    local preferences dialog
    open_render_settings
    click_in_dialog "$dialog" 280 30 63
    sleep 0.5
    click_in_dialog "$dialog" 280 120 41
    click_in_dialog "$dialog" 280 242 33
    wait_until "OK closes the render settings" window_gone "Render Settings"
    wait_until "Global Preferences has the keyboard again" focused "$preferences"
    # The focus comes a moment before the dialog takes keys again.
    sleep 1
    xdotool key Escape
    wait_until "Esc closes Global Preferences" window_gone "Global Preferences"
    read_frame_geometry
    middle_x=$((frame_x + frame_width / 2))
    middle_y=$((frame_y + frame_height / 2))
    xdotool mousemove "$middle_x" "$middle_y" click 1
    xdotool key grave
    sleep 0.5
    xdotool mousemove "$((middle_x - 60))" "$((middle_y - 40))" mousedown 1
    xdotool mousemove "$((middle_x + 60))" "$((middle_y + 40))" mouseup 1
    wait_until "the render window opens" render_window_shown
    wait_until "the first frames are written" test -s "$targa/walk3.tga"
    shot "sample-rendering"
    xdotool key Escape
    wait_until "Esc ends the render" render_window_gone
    [[ "$(identify -format '%w %h' "$targa/walk1.tga")" == "320 240" ]] ||
        fail "walk1.tga is not a 320 x 240 picture"
    [[ ! -e "$targa/walk30.tga" ]] || fail "Esc did not stop the render"
    convert "$targa/walk1.tga" "$shots/sample-walk1.png" 2>/dev/null || true
    shot "sample-rendered"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the sample" pixel_is "$middle_x" "$middle_y" "$workspace"
}

# The handles of the skeletal window's skeleton in the left half of the workspace, where the
# figure's right leg stands, the root's handle in the middle left out: "x y" of each white
# dot, lowest first.
left_handles() {
    left_white_pixels 8 | awk '$2 < last - 6 || NR == 1 { print $1, $2 - 2; last = $2 }'
}

# The workspace as shapes alone: every colour but black made white, so that a selection
# drawn in another colour does not count.
save_shapes() {
    import -window root -crop "$(workspace_crop)" "$scratch/shapes.png" 2>/dev/null
    convert "$scratch/shapes.png" -fill white +opaque black "$1"
}

shapes_differ_from() {
    save_shapes "$scratch/shapes-now.png"
    pictures_differ "$1" "$scratch/shapes-now.png"
}

shapes_are() {
    ! shapes_differ_from "$1"
}

# The skeletal window on the sample's stride from the Script dialog's Edit: frame 10 with the
# keypad's +, the thigh's handle picked at the knee and turned by the Rotate tool, the frames
# scrubbed with - and +, the foot's handle dragged so that the leg follows, Edit > Undo putting
# it back, Action > Save, and the pose at frame 10 there again in a window opened anew.
open_stride_at_frame_10() {
    # A key while the direction view paints would stop the painting and be gone.
    wait_until "the walker is drawn" colour_shown "#00FFFF" 100
    sleep 1
    click_status_bar
    xdotool key ctrl+l
    wait_until "Ctrl+L shows the Script dialog" window_shown "Script"
    xdotool key alt+e
    wait_until "Edit opens the skeletal window" title_is "$frame" "Zentor - [SKELETAL: [strider] Front stride]"
    wait_until "the skeleton is drawn" colour_shown "#FFFFFF" 30
    sleep 1
    local i
    for i in 1 2 3 4 5 6 7 8 9; do
        wait_until "the frame is drawn" workspace_settled
        xdotool key KP_Add
    done
    wait_until "frame 10 is drawn" workspace_settled
}

check_skeletal_window() {
    step "the skeletal window on the sample's stride"
    local name="C:${scratch//\//\\}\\$pass\\samples\\walk.cho"
    local action="$scratch/$pass/samples/Strider/action/stride.act"
    open_choreography "$name"
    wait_until "the sample opens" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    open_stride_at_frame_10
    shot "skeletal-frame-10"
    local handles foot knee x y
    handles=$(left_handles)
    foot=$(sed -n 1p <<<"$handles")
    knee=$(sed -n 2p <<<"$handles")
    [[ -n "$foot" && -n "$knee" ]] || fail "no handles of the right leg in the skeletal window"

    step "the thigh turned with the Rotate tool"
    read -r x y <<<"$knee"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.5
    # The Info panel, left open in the character window, comes back with this window.
    wait_until "the Info panel shows" window_shown "Info"
    read_frame_geometry
    xdotool windowmove "$(windows_named "Info" | head -1)" "$((frame_x + frame_width - 140))" "$((frame_y + 300))"
    sleep 0.5
    wait_until "the thigh is drawn selected" workspace_settled
    save_workspace "$scratch/knee-picked.png"
    xdotool key r
    xdotool mousemove "$x" "$y" mousedown 1
    local d
    for d in 10 20 30 40 50 60; do
        xdotool mousemove "$x" "$((y - d))"
        sleep 0.1
    done
    xdotool mouseup 1
    wait_until "the leg turns" workspace_differs_from "$scratch/knee-picked.png"
    sleep 0.5
    wait_until "the turned leg is drawn" workspace_settled
    shot "skeletal-thigh-rotated"
    save_workspace "$scratch/turned.png"
    xdotool key KP_Subtract
    wait_until "- steps back to frame 9" workspace_differs_from "$scratch/turned.png"
    wait_until "frame 9 is drawn" workspace_settled
    xdotool key KP_Add
    wait_until "+ comes back to frame 10" workspace_is "$scratch/turned.png"

    step "the foot's handle dragged, and Undo"
    xdotool key Escape
    sleep 0.5
    xdotool key ctrl+i
    wait_until "Ctrl+I hides the Info panel" window_gone "Info"
    sleep 0.5
    wait_until "the window is drawn without the panel" workspace_settled
    save_shapes "$scratch/before-drag.png"
    read -r x y <<<"$(left_handles | head -1)"
    xdotool mousemove "$x" "$y" mousedown 1
    for d in 8 16 24 32 40 48; do
        xdotool mousemove "$((x + d))" "$((y - d))"
        sleep 0.15
    done
    xdotool mouseup 1
    wait_until "the leg follows the foot" shapes_differ_from "$scratch/before-drag.png"
    sleep 0.5
    wait_until "the pulled leg is drawn" workspace_settled
    shot "skeletal-foot-dragged"
    # Edit > Undo from the menu.
    click_status_bar
    xdotool key alt+e
    sleep 0.5
    xdotool key u
    wait_until "Undo puts the leg back" shapes_are "$scratch/before-drag.png"
    wait_until "the leg is drawn back" workspace_settled
    shot "skeletal-undone"

    step "F3: the channel editor on the dragged bone's keys"
    xdotool key F3
    wait_until "F3 opens the skeletal channel editor" window_shown "Skeletal Channel"
    local editor
    editor=$(windows_named "Skeletal Channel" | head -1)
    read_frame_geometry
    xdotool windowmove "$editor" "$((frame_x + frame_width - 420))" "$((frame_y + 60))"
    sleep 1
    shot "skeletal-channel"
    xdotool windowactivate "$editor" 2>/dev/null || true
    xdotool key alt+F4
    wait_until "Alt+F4 closes the channel editor" window_gone "Skeletal Channel"

    step "Action > Save, and the pose kept for the next window"
    click_status_bar
    xdotool key alt+a
    sleep 0.5
    xdotool key s
    wait_until "Action > Save writes the stride" bash -c \
        "! cmp -s '$action' '$top/samples/Strider/action/stride.act'"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the skeletal window" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    open_stride_at_frame_10
    wait_until "frame 10 keeps the pose" shapes_are "$scratch/before-drag.png"
    wait_until "the pose is drawn" workspace_settled
    shot "skeletal-reopened"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes it again" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    # The Script dialog marked the scene changed.
    wait_until "the walker is drawn again" colour_shown "#00FFFF" 100
    sleep 1
    click_status_bar
    xdotool key ctrl+F4
    # The frame is titled by the maximized window: the question is the only "Zentor".
    wait_until "the scene asks to be saved" window_shown "Zentor"
    local box
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "No closes the scene" id_gone "$box"
    # The checks after this one take the sample's stride as it comes.
    cp "$top/samples/Strider/action/stride.act" "$action"
}

# The screen position of a field of the button bar, counted from its right: 1 the frame, 2
# the render range's end, 3 its start; as "x y".
bar_field_point() {
    import -window root -crop 600x60+0+25 +repage "$scratch/bar.png" 2>/dev/null
    # Runs of 30 white pixels or more in a row are fields; the buttons' light edges are shorter.
    convert "$scratch/bar.png" -depth 8 txt:- |
        awk -F'[,:]' -v n="$1" 'NR > 1 {
                          x = $1 + 0; y = $2 + 0; white = toupper($0) ~ /#FFFFFF/
                          if (y != row || !white || x != last + 1) { start = x; row = y }
                          if (white) {
                              last = x
                              if (x - start >= 30 && !(start in top)) { top[start] = y; end[start] = x }
                              if (start in end && x > end[start]) end[start] = x
                          } else last = -2
                      }
                      END {
                          k = 0
                          for (s in top) starts[++k] = s + 0
                          for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j)
                              if (starts[j] > starts[i]) { t = starts[i]; starts[i] = starts[j]; starts[j] = t }
                          if (n <= k) print int((starts[n] + end[starts[n]]) / 2), top[starts[n]] + 33
                      }'
}

# The frame typed into the button bar's frame field.
type_frame() {
    local field
    field=$(bar_field_point 1)
    [[ -n "$field" ]] || fail "no frame field on the button bar"
    # shellcheck disable=SC2086
    xdotool mousemove $field click 1
    xdotool key End BackSpace BackSpace BackSpace
    xdotool type "$1"
    xdotool key Return
}

# The sample scene opened and worked on as a new user would: a path of three clicks of the
# permanent Add tool, a point dragged, peaked, smoothed and a drag undone; a light and the
# camera put on the path and the view through the camera; the scene stretched to 60 frames
# and the walk added once more to the walker's script; the frame scrubbed with + and - and
# typed; the render range's end typed and a marked area rendered; a zoom box, zoom to fit and a turn; the crate added to
# the path; stage.cho imported, its path arriving renamed; and the scene saved.
check_direction_commands() {
    step "the sample scene: paths, scene items, frames, render and import"
    local samples="$scratch/$pass/samples"
    cp -r "$top/samples/walk.cho" "$top/samples/stage.cho" "$top/samples/Strider" \
        "$top/samples/Crate" "$samples/"
    local folder="C:${samples//\//\\}"
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$folder\\walk.cho"
    xdotool key Return
    wait_until "walk.cho opens maximized in the camera view" \
        title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    read_frame_geometry
    # The panels go to the right, off the paths.
    local panel
    for panel in Tools Info; do
        if window_shown "$panel"; then
            xdotool windowmove "$(windows_named "$panel" | head -1)" \
                "$((frame_x + frame_width - 130))" "$((frame_y + 80))"
        fi
    done
    sleep 1
    shot "walk-opened"
    click_status_bar
    xdotool key KP_5
    wait_until "keypad 5 turns to the Top view" title_is "$frame" "Zentor - [DIRECTION: [Top] walk]"
    sleep 1

    step "a path of three clicks, dragged, peaked, smoothed and undone"
    local x1=$((frame_x + frame_width / 4)) y1=$((frame_y + frame_height / 3))
    local x2=$((frame_x + frame_width * 3 / 8)) y2=$((frame_y + frame_height / 4))
    local x3=$((frame_x + frame_width / 2)) y3=$((frame_y + frame_height / 3))
    save_workspace "$scratch/no-path.png"
    xdotool key shift+a
    sleep 0.3
    xdotool mousemove "$x1" "$y1" click 1
    sleep 0.3
    xdotool mousemove "$x2" "$y2" click 1
    sleep 0.3
    xdotool mousemove "$x3" "$y3" click 3
    wait_until "the three clicks draw a path" workspace_differs_from "$scratch/no-path.png"
    sleep 0.5
    shot "path-drawn"
    save_workspace "$scratch/path.png"
    xdotool mousemove "$x2" "$y2" mousedown 1
    local dy
    for dy in 10 20 30 40; do
        xdotool mousemove "$x2" "$((y2 - dy))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "the drag moves the point" workspace_differs_from "$scratch/path.png"
    sleep 0.5
    save_workspace "$scratch/dragged.png"
    shot "point-dragged"
    xdotool key k
    wait_until "K peaks the point" workspace_differs_from "$scratch/dragged.png"
    sleep 0.3
    shot "peaked"
    xdotool key o
    wait_until "O smooths it again" workspace_is "$scratch/dragged.png"
    xdotool mousemove "$x2" "$((y2 - 40))" mousedown 1
    for dy in 30 20 10 0; do
        xdotool mousemove "$((x2 + 30))" "$((y2 - dy))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "the second drag moves it" workspace_differs_from "$scratch/dragged.png"
    xdotool key ctrl+z
    wait_until "Ctrl+Z undoes the drag" workspace_is "$scratch/dragged.png"
    shot "drag-undone"

    step "a light and the camera on the path, and the view through the camera"
    xdotool key F5
    sleep 0.5
    xdotool key F4
    wait_until "F4 takes the camera onto the path" workspace_differs_from "$scratch/dragged.png"
    sleep 0.5
    shot "light-and-camera"
    xdotool key KP_1
    wait_until "keypad 1 looks through the camera" \
        title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    sleep 1
    shot "through-the-camera"

    step "the scene stretched to 60 frames and the walk added again"
    xdotool key alt+e
    sleep 0.5
    xdotool key c
    wait_until "Edit > Stretch Choreography opens its dialog" window_shown "Squash/Stretch Choreography"
    xdotool type 60
    sleep 0.3
    shot "stretch"
    xdotool key Return
    wait_until "OK stretches the scene" window_gone "Squash/Stretch Choreography"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Ctrl+S writes the scene of 60 frames" bash -c "sed -n 2p '$samples/walk.cho' | grep -q '^60 '"
    xdotool key ctrl+l
    wait_until "Ctrl+L opens the script" window_shown "Script"
    xdotool key alt+a
    wait_until "Add lists the actions" window_shown "Add Action"
    xdotool key Return
    wait_until "OK adds the walk" window_gone "Add Action"
    sleep 0.3
    shot "script"
    xdotool key Return
    wait_until "the script closes" window_gone "Script"

    step "the frame scrubbed with + and - and typed"
    click_status_bar
    save_workspace "$scratch/frame1.png"
    local i
    for i in 1 2 3 4 5 6; do
        xdotool key KP_Add
        sleep 0.2
    done
    xdotool key minus
    wait_until "+ and - move the walker" workspace_differs_from "$scratch/frame1.png"
    sleep 0.5
    shot "frame-6"
    type_frame 1
    wait_until "the typed frame is the first again" workspace_is "$scratch/frame1.png"

    step "the render range's end typed, and a marked area rendered"
    rm -f "$samples"/Targa/walk*.tga
    local field
    field=$(bar_field_point 2)
    [[ -n "$field" ]] || fail "no render range on the button bar"
    # shellcheck disable=SC2086
    xdotool mousemove $field click 1
    xdotool key End BackSpace BackSpace BackSpace
    xdotool type 2
    xdotool key Return
    click_status_bar
    xdotool key grave
    sleep 0.3
    xdotool mousemove "$((frame_x + frame_width / 3))" "$((frame_y + frame_height / 3))" mousedown 3
    for i in 1 2 3 4; do
        xdotool mousemove "$((frame_x + frame_width / 3 + 60 * i))" "$((frame_y + frame_height / 3 + 40 * i))"
        sleep 0.05
    done
    xdotool mouseup 3
    wait_until "the render writes the range's two frames" test -s "$samples/Targa/walk2.tga"
    wait_until "the render window closes at the range's end" render_window_gone
    [[ ! -e "$samples/Targa/walk3.tga" ]] || fail "the render went past the typed range"
    shot "rendered"

    step "a zoom box, zoom to fit and a turn"
    click_status_bar
    xdotool key KP_5
    wait_until "keypad 5 turns to the Top view" title_is "$frame" "Zentor - [DIRECTION: [Top] walk]"
    sleep 0.5
    save_workspace "$scratch/top.png"
    xdotool key z
    sleep 0.3
    xdotool mousemove "$((x1 - 40))" "$((y2 - 60))" mousedown 3
    for i in 1 2 3 4; do
        xdotool mousemove "$((x1 - 40 + 70 * i))" "$((y2 - 60 + 30 * i))"
        sleep 0.05
    done
    xdotool mouseup 3
    wait_until "the box zooms in" workspace_differs_from "$scratch/top.png"
    sleep 0.5
    shot "zoom-box"
    save_workspace "$scratch/boxed.png"
    xdotool key shift+z
    wait_until "Shift+Z fits the paths" workspace_differs_from "$scratch/boxed.png"
    sleep 0.5
    shot "zoom-to-fit"
    xdotool key t
    sleep 0.3
    xdotool mousemove "$((frame_x + frame_width / 2))" "$((frame_y + frame_height / 2))" mousedown 1
    for i in 1 2 3 4; do
        xdotool mousemove "$((frame_x + frame_width / 2 + 15 * i))" "$((frame_y + frame_height / 2 + 10 * i))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "T turns to the Bird's Eye view" \
        title_is "$frame" "Zentor - [DIRECTION: [Bird's Eye] walk]"
    sleep 0.5
    shot "turned"

    step "the crate on the path, and stage.cho imported"
    save_workspace "$scratch/turned.png"
    xdotool key F6
    wait_until "F6 opens the figure dialog" window_shown "Add Character To Path"
    shot "crate-dialog"
    xdotool key Return
    wait_until "OK closes it" window_gone "Add Character To Path"
    wait_until "the crate stands on the path" workspace_differs_from "$scratch/turned.png"
    sleep 1
    shot "crate"
    xdotool key alt+f
    sleep 0.5
    xdotool key i
    wait_until "File > Import Choreography asks for a file" window_shown "Import Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$folder\\stage.cho"
    xdotool key Return
    wait_until "the file dialog closes" window_gone "Import Choreography"
    sleep 1
    click_status_bar
    xdotool key shift+z
    sleep 1
    shot "imported"
    xdotool key ctrl+s
    wait_until "Ctrl+S writes the scene with the imported path renamed" \
        grep -q "^walkway0$" "$samples/walk.cho"
    grep -q "crate.fig" "$samples/walk.cho" || fail "the crates are not in the saved scene"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the saved scene" title_is "$frame" "Zentor"
}

# A click on a dialog's control: the point at (x, y) in the template's dialog units of a
# dialog so many units wide; a unit is as high as it is wide. The client area's corner comes
# from xwininfo, which does not count the window manager's title bar in.
click_in_dialog() {
    local dialog=$1 units_w=$2 x=$3 y=$4 left top width
    left=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {print $4}')
    top=$(xwininfo -id "$dialog" | awk '/Absolute upper-left Y/ {print $4}')
    width=$(xwininfo -id "$dialog" | awk '/Width:/ {print $2}')
    xdotool mousemove "$((left + x * width / units_w))" "$((top + y * width / units_w))"
    sleep 0.2
    xdotool click 1
}

# Global Preferences (Ctrl+G) and from it the render settings; their ids go into the
# caller's preferences and dialog.
open_render_settings() {
    click_status_bar
    xdotool key ctrl+g
    wait_until "Global Preferences opens" window_shown "Global Preferences"
    preferences=$(windows_named "Global Preferences")
    # "Render..." at (186, 68), 50 x 14, in a dialog 244 units wide.
    click_in_dialog "$preferences" 244 211 75
    wait_until "Render... opens the render settings" window_shown "Render Settings"
    dialog=$(windows_named "Render Settings")
}

settings_say() {
    grep -qx "$1" "$scratch/$pass/config/zentor/zentor.ini" 2>/dev/null
}

# From Global Preferences the render and preview settings: the mode buttons swap the option
# groups, Make Default writes what the dialog shows, and each dialog comes back to the one
# that opened it.
check_render_settings() {
    step "the render and preview settings from Global Preferences"
    local preferences dialog
    open_render_settings
    if [[ -n "$wm_pid" ]]; then
        transient_for "$dialog" "$preferences" ||
            fail "Render Settings is not transient for Global Preferences"
    fi
    shot "render-settings"
    # "Photo" at (16, 58), then "Still" at (112, 110), then Make Default at (212, 86).
    click_in_dialog "$dialog" 280 30 63
    sleep 0.5
    shot "render-settings-photo"
    click_in_dialog "$dialog" 280 126 115
    click_in_dialog "$dialog" 280 242 93
    wait_until "Make Default writes Photo" settings_say "RenderMode=RAYTRACE"
    wait_until "Make Default writes Still" settings_say "AntiAliasMode=HIGH"
    xdotool key Escape
    wait_until "Esc closes the render settings" window_gone "Render Settings"
    wait_until "Global Preferences has the keyboard again" focused "$preferences"
    # "Preview..." at (186, 50); the top left light at (24, 100), Make Default at (192, 48).
    click_in_dialog "$preferences" 244 211 57
    wait_until "Preview... opens the preview settings" window_shown "Preview Settings"
    dialog=$(windows_named "Preview Settings")
    click_in_dialog "$dialog" 252 30 106
    sleep 0.5
    shot "preview-settings"
    click_in_dialog "$dialog" 252 218 55
    wait_until "Make Default writes the light" settings_say "DefaultLightSource=TOPLEFT"
    xdotool key Escape
    wait_until "Esc closes the preview settings" window_gone "Preview Settings"
    wait_until "Global Preferences has the keyboard again" focused "$preferences"
    xdotool key Escape
    wait_until "Esc closes Global Preferences" window_gone "Global Preferences"
}

# The width of the cyan figure drawn right of x in a screenshot: the columns with more than
# a few of its pixels, so that a stray point of another drawing does not count.
figure_width() {
    local file=$1 left=$2 columns
    columns=$(($(identify -format "%w" "$file") - left))
    convert "$file" -crop "+$left+60" +repage -fill black +opaque "#00FFFF" \
        -fill white -opaque "#00FFFF" -colorspace gray -scale "${columns}x1!" -depth 8 txt:- |
        awk -F'[()]' 'NR > 1 && $2 + 0 > 3 { n++ } END { print n + 0 }'
}

# The geometry of the window with the title: x, y, width and height of its client.
client_geometry() {
    local id
    id=$(windows_named "$1" | head -1)
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# The sample scene's channel editor: F3 opens it, Type Figure and its X Scale channel take
# two keys from the Add tool, the walker is twice as wide at frame 10 and back to its width
# when Ctrl+Z takes the key away, Ctrl+Y brings it back, and after Ctrl+S the scene opened
# again has the keys and its editor where it stood.
check_channel_editor() {
    step "the channel editor of the sample scene"
    local samples="$scratch/$pass/samples"
    cp "$top/samples/walk.cho" "$samples/walk.cho"
    cp -r "$top/samples/Strider" "$samples/Strider"
    local name="C:${scratch//\//\\}\\$pass\\samples\\walk.cho"
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key Return
    wait_until "the sample scene opens" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    wait_until "the walker is drawn" colour_shown "#00FFFF" 500
    click_status_bar
    xdotool key F3
    wait_until "F3 opens the channel editor" window_shown "Direction Channel"
    local editor
    editor=$(windows_named "Direction Channel" | head -1)
    shot "channel-editor"
    # Out of the walker's way, and wide enough for ten frames and 200 values at the view a
    # set never shown has: 31 pixels a frame and one a value.
    xdotool windowsize "$editor" 520 480
    xdotool windowmove "$editor" 0 500
    sleep 1
    local x y w h
    read -r x y w h < <(client_geometry "Direction Channel")
    # The menu bar takes the top 20 pixels; the Type box sits at (40, 3) below it.
    xdotool mousemove "$((x + 100))" "$((y + 34))" click 1
    sleep 0.5
    xdotool key Down Down Down Down Return
    sleep 0.5
    # X Scale is the list's second line, at the right of the graph.
    xdotool mousemove "$((x + w - 90))" "$((y + 20 + 27 + 21))" click 1
    sleep 0.5
    shot "channel-editor-figure"
    # The graph's origin: 51 pixels in, 57 above the client's bottom; value 0 five above it.
    local origin_x=$((x + 51)) origin_y=$((y + h - 57 - 5))
    xdotool key a
    xdotool mousemove "$origin_x" "$((origin_y - 100))" click 1
    sleep 0.3
    xdotool key a
    xdotool mousemove "$((origin_x + 9 * 31))" "$((origin_y - 200))" click 1
    sleep 0.5
    shot "channel-editor-keys"
    local step_key
    for step_key in 1 2 3 4 5 6 7 8 9; do
        xdotool key equal
        sleep 0.2
    done
    sleep 1
    shot "channel-editor-frame-10"
    local wide narrow
    import -window root "$scratch/wide.png"
    wide=$(figure_width "$scratch/wide.png" 530)
    xdotool key ctrl+z
    sleep 1
    import -window root "$scratch/narrow.png"
    narrow=$(figure_width "$scratch/narrow.png" 530)
    shot "channel-editor-undone"
    [[ -n "$wide" && -n "$narrow" ]] || fail "no walker drawn at frame 10"
    # The legs swing along the view's depth with the stride, which the scale does not widen.
    ((wide * 10 >= narrow * 14)) || fail "the walker is $wide pixels wide keyed, $narrow without"
    xdotool key ctrl+y
    sleep 1
    import -window root "$scratch/wide.png"
    (($(figure_width "$scratch/wide.png" 530) == wide)) || fail "Ctrl+Y did not bring the key back"
    xdotool key ctrl+s
    wait_until "Ctrl+S writes the keys" grep -q "^9 200 0$" "$samples/walk.cho"
    local before
    before=$(client_geometry "Direction Channel")
    xdotool key alt+F4
    wait_until "Alt+F4 closes the channel editor" window_gone "Direction Channel"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the saved scene" pixel_is "$middle_x" "$middle_y" "$workspace"
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for the scene again" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key Return
    wait_until "the scene opens again" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    wait_until "the walker is drawn again" colour_shown "#00FFFF" 500
    click_status_bar
    xdotool key F3
    wait_until "F3 opens the channel editor again" window_shown "Direction Channel"
    sleep 1
    [[ "$(client_geometry "Direction Channel")" == "$before" ]] ||
        fail "the editor opened at $(client_geometry "Direction Channel"), not at $before"
    read -r x y w h < <(client_geometry "Direction Channel")
    xdotool mousemove "$((x + 100))" "$((y + 34))" click 1
    sleep 0.5
    xdotool key Down Down Down Down Return
    sleep 1
    shot "channel-editor-reopened"
    editor=$(windows_named "Direction Channel" | head -1)
    xdotool windowactivate "$editor" 2>/dev/null || true
    xdotool key alt+F4
    wait_until "the editor closes" window_gone "Direction Channel"
    # Opening the editor marked the scene changed.
    click_status_bar
    xdotool key ctrl+F4
    wait_until "the sample scene asks to be saved" question_shown
    local box
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "Ctrl+F4 closes the sample scene" pixel_is "$middle_x" "$middle_y" "$workspace"
}

# The sample scene made into a movie as a user makes one: walk.cho opened; in the render
# settings from Global Preferences the movie type chosen with << Browse, Motion JPEG in AVI
# Settings and wireframe; the Render tool dragged over the view renders every frame into the
# movie, which is then handed to the desktop's opener as its one argument; and the Save
# Renderings As dialog plays the movie in its preview.
check_movie_render() {
    step "the sample scene rendered into a movie, and the movie's preview"
    local preferences dialog
    local samples="$scratch/$pass/samples"
    local stored="C:${samples//\//\\}"
    local movie="$samples/Targa/walk.avi"
    # The sample scene as it comes: the checks before may have keyed and saved it.
    cp -r "$top/samples/walk.cho" "$top/samples/Strider" "$samples/"
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$stored\\walk.cho"
    xdotool key Return
    wait_until "walk.cho opens in the camera's view" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    sleep 1

    open_render_settings
    # "<< Browse" at (204, 5), 68 x 14, in a dialog 280 units wide; in the file dialog, 350
    # wide, its file types at (6, 114) and its file name at (6, 16), 90 units wide.
    click_in_dialog "$dialog" 280 238 12
    wait_until "Browse asks where the renderings go" window_shown "Save Renderings As"
    local save
    save=$(windows_named "Save Renderings As")
    click_in_dialog "$save" 350 51 120
    sleep 0.5
    xdotool key Home Return
    sleep 0.5
    shot "movie-type"
    click_in_dialog "$save" 350 51 22
    xdotool key Return
    wait_until "the movie's name is taken" window_gone "Save Renderings As"
    sleep 0.5
    [[ -z "$(windows_named "Zentor")" ]] || fail "the movie's name was questioned"
    # "AVI Settings" at (212, 68); in the chooser, 230 units wide, the compressors at (6, 16)
    # and OK at (174, 6).
    click_in_dialog "$dialog" 280 242 75
    wait_until "AVI Settings opens the compressor chooser" window_shown "Compression Options"
    local chooser
    chooser=$(windows_named "Compression Options")
    click_in_dialog "$chooser" 230 86 22
    sleep 0.5
    xdotool key Down Return
    sleep 0.5
    shot "compression-options"
    click_in_dialog "$chooser" 230 199 13
    wait_until "OK closes the chooser" window_gone "Compression Options"
    # "Wire Frame" at (16, 36), then OK at (212, 26).
    click_in_dialog "$dialog" 280 24 41
    click_in_dialog "$dialog" 280 242 33
    wait_until "OK closes the render settings" window_gone "Render Settings"
    close_global_preferences

    read_frame_geometry
    click_status_bar
    xdotool key grave
    sleep 0.3
    local x0=$((frame_x + 200)) y0=$((frame_y + 150)) d
    xdotool mousemove "$x0" "$y0" mousedown 1
    for d in 100 200 300 400 500; do
        xdotool mousemove "$((x0 + d))" "$((y0 + d * 3 / 4))"
        sleep 0.05
    done
    xdotool mouseup 1
    # The render window is caught when the frames take long enough.
    local tries
    for ((tries = 0; tries < 20; ++tries)); do
        if render_window_shown; then
            shot "movie-rendering"
            break
        fi
        sleep 0.1
    done
    wait_until "the movie is handed to the desktop's opener" test -s "$scratch/opened.txt"
    shot "movie-rendered"
    [[ "$(cat "$scratch/opened.txt")" == "$movie" ]] ||
        fail "the opener was given $(cat "$scratch/opened.txt"), not the movie $movie alone"
    local probed
    probed=$(ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames \
        -of default=noprint_wrappers=1 "$movie" 2>&1)
    [[ "$probed" == $'codec_name=mjpeg\nnb_read_frames=30' ]] ||
        fail "the movie is not 30 frames of Motion JPEG: $probed"

    open_render_settings
    click_in_dialog "$dialog" 280 238 12
    wait_until "Browse shows the renderings" window_shown "Save Renderings As"
    save=$(windows_named "Save Renderings As")
    # The movie is the first file of the list at (6, 32); the preview at (276, 16), 68 x 68.
    click_in_dialog "$save" 350 30 36
    local left top scale
    left=$(xwininfo -id "$save" | awk '/Absolute upper-left X/ {print $4}')
    top=$(xwininfo -id "$save" | awk '/Absolute upper-left Y/ {print $4}')
    scale=$(xwininfo -id "$save" | awk '/Width:/ {print $2}')
    local pane
    pane="$((62 * scale / 350))x$((62 * scale / 350))+$((left + 279 * scale / 350))+$((top + 19 * scale / 350))"
    wait_until "the preview plays the movie" movie_plays "$pane"
    shot "movie-preview"
    xdotool key Escape
    wait_until "Esc closes the file dialog" window_gone "Save Renderings As"
    wait_until "the render settings have the keyboard again" focused "$dialog"
    sleep 0.5
    xdotool key Escape
    wait_until "Esc closes the render settings" window_gone "Render Settings"
    close_global_preferences
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the scene" pixel_is "$((frame_x + 600))" "$((frame_y + 400))" "$workspace"
}

# Opens the stored file with Ctrl+O and waits for the frame's title.
open_scene_file() {
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_until "the file opens titled $2" title_is "$frame" "$2"
}

# Types the text into the button bar's field (1 the frame, 2 the render range's end).
type_in_bar_field() {
    local field
    field=$(bar_field_point "$1")
    [[ -n "$field" ]] || fail "no field $1 on the button bar"
    # shellcheck disable=SC2086
    xdotool mousemove $field click 1
    xdotool key End BackSpace BackSpace BackSpace
    xdotool type "$2"
    xdotool key Return
}

# How many pixels of the workspace are pure green, counted at once, for looks in quick
# succession.
green_count() {
    import -window root -crop "$(workspace_crop)" "$scratch/green.png" 2>/dev/null
    convert "$scratch/green.png" -fill black +opaque "#00FF00" -fill white -opaque "#00FF00" \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}

# Watches the workspace while a simulation runs: once more of it than the number of pixels
# is pure green, a shot is taken and Esc pressed, and pressed again while the frames still
# change (on a busy machine a key can come while the window takes the keyboard back). Ends
# after the number of looks.
press_escape_at_marks() {
    local base=$1 looks=$2 i
    for ((i = 0; i < looks; ++i)); do
        if (($(green_count) > base)); then
            import -window root "$shots/simulating-with-marks.png" 2>/dev/null || true
            touch "$scratch/marks-seen"
            # A busy machine's drawing may take an Esc as the end of a frame's drawing
            # alone: it is pressed again while the frames still change.
            for ((i = 0; i < 20; ++i)); do
                xdotool key Escape
                workspace_settled && return 0
            done
            return 0
        fi
    done
}

# The first crate's keys in the saved sample of rigid bodies: the count of its first channel.
first_rigid_key_count() {
    awk '/^Rigid Channel$/ { found = NR } found && NR == found + 3 { print; exit }' "$1"
}

rigid_keys_are() {
    [[ "$(first_rigid_key_count "$1")" == "$2" ]]
}

# The sample of rigid bodies as a new user tries it: drop.cho opened and its stored fall
# stepped with keypad +; Edit > Dynamics... on the first crate, its Bounce made 90 and
# Simulate: the view steps frame by frame with green marks where the crates meet the floor and
# each other, and Esc stops it with the frames so far keyed; Simulate again to the end, the
# frame scrubbed, frames 1 to 60 rendered, the scene saved, and opened again with its motion.
# The Render tool (`) and a click in the view render the scene's range; done once its last
# frame (the file) is written and the render window has gone. The screenshot's name, and what
# fails when it takes too long.
render_range() {
    click_status_bar
    xdotool key grave
    sleep 0.3
    # Away from the middle, where the Tools panel may float.
    read_frame_geometry
    xdotool mousemove "$((frame_x + 200))" "$((frame_y + 200))" click 1
    wait_until "the render window opens" render_window_shown
    shot "$2"
    local deadline=$((SECONDS + 600))
    until [[ -s "$1" ]] && render_window_gone; do
        ((SECONDS < deadline)) || fail "$3"
        sleep 1
    done
}

check_dynamics() {
    step "the rigid-body sample: stepped, simulated, stopped, simulated again, rendered, saved"
    local samples="$scratch/$pass/samples"
    local stored="C:${samples//\//\\}"
    local targa="$samples/Targa"
    cp -r "$top/samples/drop.cho" "$top/samples/Crate" "$top/samples/Floor" "$samples/"
    rm -f "$targa"/drop*.tga
    open_scene_file "$stored\\drop.cho" "Zentor - [DIRECTION: [Camera] drop]"
    wait_until "the crates and the floor are drawn" colour_shown "#00FFFF" 200
    sleep 0.5
    shot "drop"
    save_workspace "$scratch/drop-1.png"
    local base_green
    base_green=$(green_count)
    click_status_bar
    local i
    for i in $(seq 1 20); do
        xdotool key KP_Add
        sleep 0.1
    done
    wait_until "keypad + steps through the stored fall" workspace_differs_from "$scratch/drop-1.png"
    sleep 0.5
    shot "drop-frame-21"
    save_workspace "$scratch/drop-21.png"

    local dialog
    xdotool key alt+e
    sleep 0.5
    xdotool key y
    wait_until "Edit > Dynamics... opens its dialog" window_shown "Dynamics"
    dialog=$(windows_named "Dynamics")
    # The floor first, the scene's first figure; Down chooses the first crate, 1 to End.
    wait_until "the dialog has the keyboard" focused "$dialog"
    xdotool key Down
    sleep 0.5
    # "&Bounce:" at (118, 112), 40 x 12.
    click_in_dialog "$dialog" 236 138 118
    xdotool key End BackSpace BackSpace BackSpace BackSpace
    xdotool type 90
    xdotool key Tab
    sleep 0.3
    shot "dynamics-dialog"
    # "&Simulate" at (180, 26), 48 x 14, in a dialog 236 units wide. The marks are watched for
    # while the run goes on, and Esc pressed when they show. A fast machine may end the run
    # between two looks: then it is simulated again, as a user would to see it once more.
    local attempt stopped=0
    for attempt in 1 2 3 4; do
        if ((attempt > 1)); then
            xdotool key alt+e
            sleep 0.5
            xdotool key y
            wait_until "Edit > Dynamics... opens for another run" window_shown "Dynamics"
            dialog=$(windows_named "Dynamics")
            wait_until "the dialog has the keyboard for another run" focused "$dialog"
        fi
        rm -f "$scratch/marks-seen"
        press_escape_at_marks "$((base_green + 12))" 400 &
        local watcher=$!
        click_in_dialog "$dialog" 236 204 33
        wait_until "Simulate closes the dialog" window_gone "Dynamics"
        wait "$watcher" || true
        wait_until "the run is over" workspace_settled
        [[ -e "$scratch/marks-seen" ]] || continue
        shot "simulation-stopped"
        click_status_bar
        xdotool key ctrl+s
        wait_until "Ctrl+S writes the stopped run" bash -c "grep -q '^22.5 90$' '$samples/drop.cho'"
        stopped=$(first_rigid_key_count "$samples/drop.cho")
        ((stopped > 0 && stopped < 90)) && break
    done
    [[ -e "$scratch/marks-seen" ]] || fail "no green marks showed where the crates meet"
    ((stopped > 0 && stopped < 90)) || fail "Esc did not stop the run with frames keyed ($stopped keys)"

    xdotool key alt+e
    sleep 0.5
    xdotool key y
    wait_until "Edit > Dynamics... opens again" window_shown "Dynamics"
    dialog=$(windows_named "Dynamics")
    wait_until "the dialog has the keyboard again" focused "$dialog"
    click_in_dialog "$dialog" 236 204 33
    wait_until "Simulate closes the dialog again" window_gone "Dynamics"
    wait_until "the run ends" workspace_settled
    click_status_bar
    xdotool key ctrl+s
    wait_until "the whole run is keyed and saved" rigid_keys_are "$samples/drop.cho" 90
    for i in 1 2 3 4 5; do
        xdotool key minus
        sleep 0.1
    done
    sleep 0.5
    shot "simulated-frame-16"
    save_workspace "$scratch/simulated-16.png"

    step "frames 1 to 60 of the simulated scene rendered"
    type_in_bar_field 2 60
    render_range "$targa/drop60.tga" "drop-rendering" "frames 1 to 60 were not rendered"
    [[ ! -e "$targa/drop61.tga" ]] || fail "the render went past frame 60"
    convert "$targa/drop1.tga" "$shots/drop1.png" 2>/dev/null || true
    convert "$targa/drop30.tga" "$shots/drop30.png" 2>/dev/null || true
    convert "$targa/drop60.tga" "$shots/drop60.png" 2>/dev/null || true
    shot "drop-rendered"

    step "the simulated scene saved and opened again"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Ctrl+S keeps the range rendered" bash -c "sed -n 2p '$samples/drop.cho' | grep -q '^90 1 60 1$'"
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the scene" title_is "$frame" "Zentor"
    open_scene_file "$stored\\drop.cho" "Zentor - [DIRECTION: [Camera] drop]"
    wait_until "the crates are drawn again" colour_shown "#00FFFF" 200
    type_in_bar_field 1 16
    wait_until "the reopened scene shows the simulated frame 16" workspace_is "$scratch/simulated-16.png"
    shot "reopened-frame-16"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the reopened scene" title_is "$frame" "Zentor"
}

# The particle sample: fountain.cho opened in the camera's view and rendered over its frames
# 1 to 30 as the sample scene's check left the render settings (Photo, with shadows): the
# blobs leave the nozzle, fall onto the floor and bounce, black in frame 20 and not yet there in
# frame 1; at frame 20 the view draws the particles as red dots. Names of frames keep to eight
# letters: fountai1.tga, founta20.tga.
check_particles() {
    step "the particle sample rendered over its frames, and its particles drawn at frame 20"
    local samples="$scratch/$pass/samples"
    local stored="C:${samples//\//\\}"
    local targa="$samples/Targa"
    cp -r "$top/samples/fountain.cho" "$top/samples/Fountain" "$top/samples/Floor" "$samples/"
    rm -f "$targa"/fountai*.tga "$targa"/founta*.tga
    open_scene_file "$stored\\fountain.cho" "Zentor - [DIRECTION: [Camera] fountain]"
    wait_until "the floor and the nozzle are drawn" colour_shown "#00FFFF" 200
    sleep 0.5
    shot "fountain"
    render_range "$targa/founta30.tga" "fountain-rendering" \
        "frames 1 to 30 of the fountain were not rendered"
    local frame_file
    for frame_file in fountai1 founta10 founta20 founta30; do
        convert "$targa/$frame_file.tga" "$shots/$frame_file.png" 2>/dev/null || true
    done
    local blobs_first blobs_twenty
    blobs_first=$(pixels_where "$targa/fountai1.tga" "r < 12 && g < 12 && b < 12")
    blobs_twenty=$(pixels_where "$targa/founta20.tga" "r < 12 && g < 12 && b < 12")
    ((blobs_first < 20)) || fail "frame 1 shows blobs before any step ($blobs_first black pixels)"
    ((blobs_twenty > 300)) || fail "frame 20 shows no blobs ($blobs_twenty black pixels)"
    shot "fountain-rendered"

    type_in_bar_field 1 20
    wait_until "at frame 20 the view draws the particles as red dots" colour_shown "#FF0000" 60
    sleep 0.5
    shot "fountain-frame-20"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the fountain" title_is "$frame" "Zentor"
}

# A key pressed at once after the dialog above has gone can be lost before the keyboard is
# Global Preferences' again.
close_global_preferences() {
    wait_until "Global Preferences has the keyboard again" focused "$preferences"
    sleep 0.5
    xdotool key Escape
    wait_until "Esc closes Global Preferences" window_gone "Global Preferences"
}

# Whether the screen's area (a convert geometry) shows a picture that changes: two looks at
# it a moment apart differ, and neither is the empty pane's grey.
movie_plays() {
    import -window root -crop "$1" +repage "$scratch/pane-1.png" 2>/dev/null
    sleep 0.4
    import -window root -crop "$1" +repage "$scratch/pane-2.png" 2>/dev/null
    local colours differ
    colours=$(convert "$scratch/pane-1.png" -format %k info: 2>/dev/null)
    differ=$(compare -metric AE "$scratch/pane-1.png" "$scratch/pane-2.png" null: 2>&1 || true)
    ((colours > 2 && ${differ%% *} > 0))
}

# How many pixels of the picture file are of a colour the expression of r, g and b (0 to 255)
# accepts, e.g. "r > 100 && g < 40".
pixels_where() {
    convert "$1" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk "{ r = \$1; g = \$2; b = \$3 } $2 { n++ } END { print n + 0 }"
}

# The box "x0 y0 x1 y1" on the screen round the workspace's pixels of the colour (#rrggbb);
# empty when there are none.
colour_box() {
    local crop x0 y0
    crop=$(workspace_crop)
    x0=${crop#*+}
    y0=${x0#*+}
    x0=${x0%%+*}
    import -window root -crop "$crop" "$scratch/box.png" 2>/dev/null
    convert "$scratch/box.png" -depth 8 txt:- | grep -i "$1" |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/p' |
        awk -v x0="$x0" -v y0="$y0" 'NR == 1 { a = $1; b = $2; c = $1; d = $2 }
            { if ($1 < a) a = $1; if ($2 < b) b = $2; if ($1 > c) c = $1; if ($2 > d) d = $2 }
            END { if (NR > 0) print a + x0, b + y0, c + x0, d + y0 }'
}

# How many pixels of the screen's box "x0 y0 x1 y1" the expression accepts.
box_pixels_where() {
    local x0 y0 x1 y1
    read -r x0 y0 x1 y1 <<<"$1"
    import -window root -crop "$((x1 - x0 + 1))x$((y1 - y0 + 1))+$x0+$y0" "$scratch/inbox.png" 2>/dev/null
    pixels_where "$scratch/inbox.png" "$2"
}

preview_done() {
    (($(box_pixels_where "$1" "r > 200 && g < 60 && b > 200") == 0))
}

# The preview's band dragged with the right button over the box; done once the preview has
# drawn over every line of the wireframe there.
preview_box() {
    local x0 y0 x1 y1
    read -r x0 y0 x1 y1 <<<"$1"
    click_status_bar
    xdotool key q
    sleep 0.3
    xdotool mousemove "$x0" "$y0" mousedown 3
    for step in 1 2 3 4; do
        xdotool mousemove "$((x0 + step * (x1 - x0) / 4))" "$((y0 + step * (y1 - y0) / 4))"
        sleep 0.05
    done
    xdotool mouseup 3
    wait_until "the preview covers the wireframe" preview_done "$1"
}

# The sample scene's figure wears a checker over its clay: from the character window's
# Attributes panel the checker opens in a material window as a tree of spheres; ] selects the
# first child, its Red dragged to 255 turns the swatch red, and at frame 10 (+ nine times)
# Red dragged to 0 keys it again; the ray-traced preview shows the spheres red at frame 1 and
# not at frame 10, F3 shows the Red curve in the channel editor, and the scene's frames 1 and
# 10 show the keys on the figure's body. The sample scene gives the render its camera and its
# Targa output.
# A key or click that comes while a window draws stops the drawing and is taken by it: after
# each change, the material window's tree drawn whole again, the root's sphere and the second
# child's cyan, before the next.
tree_drawn_again() {
    sleep 0.5
    wait_until "$1" colour_shown "#00FFFF" 8000
}

walker_drawn_again() {
    sleep 0.5
    wait_until "$1" colour_shown "#00FFFF" 5000
}

# The workspace the same twice a second apart: no window is drawing, no run is stepping
# through frames. A key while a window paints would stop the painting and be gone.
workspace_settled() {
    import -window root -crop "$(workspace_crop)" "$scratch/settle1.rgb" 2>/dev/null
    sleep 1
    import -window root -crop "$(workspace_crop)" "$scratch/settle2.rgb" 2>/dev/null
    cmp -s "$scratch/settle1.rgb" "$scratch/settle2.rgb"
}

escape_until_gone() {
    local deadline=$((SECONDS + kTimeout))
    while window_shown "$1"; do
        ((SECONDS < deadline)) || fail "timed out: $2"
        xdotool key Escape
        sleep 2
    done
}

check_material_window() {
    step "the sample figure's material in a material window"
    local name="C:${scratch//\//\\}\\$pass\\samples\\walk.cho" targa="$scratch/$pass/samples/Targa"
    local magenta="#FF00FF" cyan="#00FFFF" red="#FF0000" black="#000000"
    # The sample as stored: the channel editor's check saved keys into its copy.
    mkdir -p "$scratch/$pass/samples/Strider"
    cp "$top/samples/walk.cho" "$scratch/$pass/samples/"
    cp -r "$top/samples/Strider/." "$scratch/$pass/samples/Strider/"
    rm -f "$targa"/walk*.tga
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key Return
    wait_until "the sample opens" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    walker_drawn_again "the walker is drawn"
    xdotool key F2
    wait_until "F2 shows the figure" title_is "$frame" "Zentor - [CHARACTER: [Front] strider]"
    wait_until "the figure is drawn, selected from its body" colour_shown "$magenta" 200
    local shown
    shown=$(program_windows_shown)
    xdotool key alt+w
    wait_until "Alt+W opens the Window menu" more_program_windows_than "$shown"
    xdotool key r
    wait_until "Window > Show Attribute Panel shows it" window_shown "Attributes"
    local panel ax ay
    panel=$(windows_named "Attributes" | head -1)
    read_frame_geometry
    xdotool windowmove "$panel" "$((frame_x + frame_width - 200))" "$((frame_y + 100))"
    sleep 0.5
    read -r ax ay <<<"$(client_origin "$panel")"
    shot "material-attributes"
    # The checker, the body's second layer, in the Materials list at (4, 347); Edit below
    # Attrib at (128, 396).
    xdotool mousemove "$((ax + 20))" "$((ay + 353))" click 1
    sleep 0.3
    xdotool mousemove "$((ax + 156))" "$((ay + 406))" click 1
    wait_until "Edit opens the checker" title_is "$frame" "Zentor - [MATERIAL: [Front] checker.mat]"
    wait_until "a tree of spheres, the root's branch selected" colour_shown "$magenta" 1000
    wait_until "the material's Attributes panel" window_shown "Attributes"
    panel=$(windows_named "Attributes" | head -1)
    read -r ax ay <<<"$(client_origin "$panel")"
    if window_shown "Tools"; then
        xdotool windowmove "$(windows_named "Tools" | head -1)" "$((frame_x + frame_width - 280))" \
            "$((frame_y + 100))"
        sleep 0.5
    fi
    shot "material-window"
    click_status_bar
    xdotool key bracketright
    wait_until "] selects the first child: the others are drawn unselected" colour_shown "$cyan" 500
    # The middle of its sphere, the one drawn magenta, for the previews below: a small band
    # keeps the tracing quick.
    local box bx0 by0 bx1 by1
    box=$(colour_box "$magenta")
    [[ -n "$box" ]] || fail "no selected sphere to preview"
    read -r bx0 by0 bx1 by1 <<<"$box"
    box="$(((bx0 + bx1) / 2 - 50)) $(((by0 + by1) / 2 - 50)) $(((bx0 + bx1) / 2 + 50)) $(((by0 + by1) / 2 + 50))"
    # Red's scroll bar at (42, 92), 136 wide; the swatch at (8, 66), 46 x 22.
    local swatch_x=$((ax + 31)) swatch_y=$((ay + 77))
    wait_until "the child's swatch is black" pixel_is "$swatch_x" "$swatch_y" "$black"
    xdotool mousemove "$((ax + 64))" "$((ay + 100))" mousedown 1
    for dx in 20 40 60 80 100 130 160; do
        xdotool mousemove "$((ax + 64 + dx))" "$((ay + 100))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "Red dragged to 255 turns the swatch red" pixel_is "$swatch_x" "$swatch_y" "$red"
    tree_drawn_again "the tree is drawn again at Red 255"
    shot "material-red"
    click_status_bar
    local step_frame
    for step_frame in 2 3 4 5 6 7 8 9 10; do
        xdotool key plus
        tree_drawn_again "+ draws frame $step_frame"
    done
    xdotool mousemove "$((ax + 156))" "$((ay + 100))" mousedown 1
    for dx in 20 40 60 80 100 130 160; do
        xdotool mousemove "$((ax + 156 - dx))" "$((ay + 100))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_until "Red dragged to 0 at frame 10 keys it black there" \
        pixel_is "$swatch_x" "$swatch_y" "$black"
    tree_drawn_again "the tree is drawn again at Red 0"
    # F3: the channel editor on the child's channels, Red the current one with its two keys.
    click_status_bar
    xdotool key F3
    wait_until "F3 opens the material's channel editor" window_shown "Material Channel"
    local editor
    editor=$(windows_named "Material Channel" | head -1)
    # Into the empty corner beside the root's sphere, clear of the children's.
    xdotool windowmove "$editor" 0 "$((frame_y + 80))"
    sleep 1
    shot "material-channel"

    # The preview ray-traced: Shift and the Quick tool for its settings, Photo at (16, 29).
    local tools tx ty dialog
    wait_until "the Tools panel shows" window_shown "Tools"
    tools=$(windows_named "Tools" | head -1)
    read -r tx ty <<<"$(client_origin "$tools")"
    xdotool mousemove "$((tx + 14))" "$((ty + 104))" keydown shift click 1 keyup shift
    wait_until "Shift and the Quick tool open the preview settings" window_shown "Preview Settings"
    dialog=$(windows_named "Preview Settings")
    click_in_dialog "$dialog" 252 30 34
    sleep 0.3
    xdotool key Return
    wait_until "OK closes them" window_gone "Preview Settings"
    preview_box "$box"
    shot "material-preview-frame-10"
    (($(box_pixels_where "$box" "r > 100 && g < 40 && b < 40") < 50)) ||
        fail "at frame 10 the first child renders red"
    click_status_bar
    for step_frame in 9 8 7 6 5 4 3 2 1; do
        xdotool key minus
        tree_drawn_again "- draws frame $step_frame"
    done
    preview_box "$box"
    shot "material-preview-frame-1"
    # Red 255 at frame 1 only: at frame 2 it is 227, which the light takes below 210.
    (($(box_pixels_where "$box" "r > 210 && g < 40 && b < 40") > 5000)) ||
        fail "at frame 1 the first child does not render its keyed red"

    # Photo without anti-aliasing in the render settings of Global Preferences, from the
    # material window, whose view draws nothing again for them: Photo at (16, 58), None at
    # (112, 88), OK at (212, 26).
    local preferences
    open_render_settings
    click_in_dialog "$dialog" 280 30 63
    sleep 0.3
    click_in_dialog "$dialog" 280 126 93
    sleep 0.5
    shot "material-render-settings"
    click_in_dialog "$dialog" 280 242 33
    wait_until "OK closes the render settings" window_gone "Render Settings"
    escape_until_gone "Global Preferences" "Esc closes Global Preferences"

    # Back in the scene: its frames from 1, until frame 10 is written.
    shown=$(program_windows_shown)
    xdotool key alt+w
    wait_until "Alt+W opens the Window menu" more_program_windows_than "$shown"
    xdotool key 1
    wait_until "the scene's window comes back" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    wait_until "the scene's window is drawn" workspace_settled
    click_status_bar
    read_frame_geometry
    middle_x=$((frame_x + frame_width / 2))
    middle_y=$((frame_y + frame_height / 2))
    xdotool key grave
    sleep 0.5
    xdotool mousemove "$middle_x" "$middle_y" click 1
    wait_until "the render window opens" render_window_shown
    wait_until "frame 10 is written" test -s "$targa/walk11.tga"
    xdotool key Escape
    wait_until "Esc ends the render" render_window_gone
    convert "$targa/walk1.tga" "$shots/material-walk1.png" 2>/dev/null || true
    convert "$targa/walk10.tga" "$shots/material-walk10.png" 2>/dev/null || true
    # The body's red comes from the checker: red cells and blue-green ones at frame 1, only
    # blue-green ones once Red is 0 at frame 10.
    local teal1 teal10
    teal1=$(pixels_where "$targa/walk1.tga" "r < 20 && g > 30")
    teal10=$(pixels_where "$targa/walk10.tga" "r < 20 && g > 30")
    ((teal1 > 50 && teal10 > teal1 * 3 / 2)) ||
        fail "the body's colour does not follow the keys: $teal1 then $teal10 blue-green pixels"
    shot "material-rendered"
    wait_until "the scene's window is drawn again once the render window has gone" \
        workspace_settled
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the sample" pixel_is "$middle_x" "$middle_y" "$workspace"
}

# The part of the workspace left of the panels, which check_attribute_panel moves to the
# right edge.
view_crop() {
    read_frame_geometry
    echo "$((frame_width - 420))x$((frame_height - 100))+$((frame_x + 4))+$((frame_y + 60))"
}

save_view() {
    save_workspace "$1" "$(view_crop)"
}

view_differs_from() {
    workspace_differs_from "$1" "$(view_crop)"
}

view_is() {
    ! view_differs_from "$1"
}

# The middle of the topmost red marker of the view, a path point's.
path_point_shown() {
    first_pixel "$(view_crop)" "#FF0000" "-k2,2n -k1,1n" | awk '{ print $1 + 1, $2 + 1 }'
}

# The panel of the title: its client's corner.
panel_corner() {
    client_geometry "$1" | awk '{ print $1, $2 }'
}

# A click on the item type list of the Attributes panel, and the entry of that place.
choose_item_type() {
    local ax ay
    read -r ax ay < <(panel_corner "Attributes")
    xdotool mousemove "$((ax + 90))" "$((ay + 10))" click 1
    sleep 0.5
    xdotool key Home
    local i
    for ((i = 0; i < $1; ++i)); do
        xdotool key Down
    done
    xdotool key Return
    sleep 0.5
}

# A box of a panel at (x, y) of its client: its text replaced by the typed one, and Enter.
type_into_panel() {
    local ax ay
    read -r ax ay < <(panel_corner "$1")
    xdotool mousemove "$((ax + $2))" "$((ay + $3))" click 1
    sleep 0.2
    # Ctrl+A is the window's Select All: the text is selected from its end.
    xdotool key End shift+Home
    xdotool type --delay 20 "$4"
    xdotool key Return
    sleep 0.5
}

click_in_panel() {
    local ax ay
    read -r ax ay < <(panel_corner "$1")
    xdotool mousemove "$((ax + $2))" "$((ay + $3))" click 1
    sleep 0.5
}

# The sample stage's items in the Attributes panel as a new user tries them: the camera's
# Focal Length bar dragged, the views drawn again only when it is let go, 50 typed at frame
# 20 and the camera zooming between the keys as the frame is scrubbed; the second light of ]
# made a Klieg, a Spot again, its shadows ticked and unticked, coloured red and renamed with
# its target; the crate drawn Bound, then Curved, with its tracking changed and back to
# Track-A-Target; a path point picked, a typed X moving it and Alpha 200 kept as 180; and F3
# on its item. Each step is checked in the views and in the saved scene.
check_attribute_panel() {
    step "the Attributes panel on the sample stage"
    local samples="$scratch/$pass/samples"
    cp -r "$top/samples/stage.cho" "$top/samples/Crate" "$samples/"
    local file="$samples/stage.cho"
    click_status_bar
    xdotool key ctrl+o
    wait_until "Ctrl+O asks for a choreography" window_shown "Open Choreography"
    xdotool key ctrl+a
    xdotool type --delay 20 "C:${samples//\//\\}\\stage.cho"
    xdotool key Return
    wait_until "stage.cho opens in the camera view" \
        title_is "$frame" "Zentor - [DIRECTION: [Camera] stage]"
    wait_until "the crate is drawn" colour_shown "#00FFFF" 200
    click_status_bar
    if ! window_shown "Attributes"; then
        xdotool key ctrl+r
    fi
    wait_until "Ctrl+R shows the Attributes panel" window_shown "Attributes"
    click_status_bar
    if ! window_shown "Info"; then
        xdotool key ctrl+i
    fi
    wait_until "Ctrl+I shows the Info panel" window_shown "Info"
    read_frame_geometry
    local panel offset
    for panel in Attributes:200 Tools:280 Info:400; do
        offset=${panel#*:}
        panel=${panel%:*}
        if window_shown "$panel"; then
            xdotool windowmove "$(windows_named "$panel" | head -1)" \
                "$((frame_x + frame_width - offset))" "$((frame_y + 70))"
        fi
    done
    sleep 1
    choose_item_type 0
    wait_until "the panel shows the camera's page" bash -c \
        "[[ \$(xwininfo -id $(windows_named Attributes | head -1) | awk '/Height:/ {print \$2}') -gt 400 ]]"
    shot "attributes-camera"

    step "the camera's Focal Length dragged, then typed at frame 20"
    local ax ay
    read -r ax ay < <(panel_corner "Attributes")
    save_view "$scratch/focal-1.png"
    # The bar's thumb stands in its middle at 100 of 0 .. 200.
    local bx=$((ax + 119)) by=$((ay + 104)) dx
    xdotool mousemove "$bx" "$by" mousedown 1
    for dx in 6 12 18 24 30; do
        xdotool mousemove "$((bx + dx))" "$by"
        sleep 0.1
    done
    sleep 0.5
    shot "focal-dragged"
    view_is "$scratch/focal-1.png" || fail "the views were drawn before the bar was let go"
    xdotool mouseup 1
    wait_until "letting the bar go draws the camera's view again" \
        view_differs_from "$scratch/focal-1.png"
    type_frame 20
    sleep 1
    type_into_panel Attributes 29 104 50
    sleep 0.5
    save_view "$scratch/focal-20.png"
    shot "focal-typed"
    click_status_bar
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool key minus
        sleep 0.1
    done
    wait_until "scrubbing back zooms the camera between the keys" \
        view_differs_from "$scratch/focal-20.png"
    shot "focal-frame-10"
    xdotool key ctrl+s
    wait_until "Ctrl+S writes the typed key at frame 20" grep -q "^19 50 0$" "$file"
    # What follows is keyed at frame 1.
    type_frame 1
    sleep 1

    step "the second light: its kind, shadows, colour and name"
    choose_item_type 2
    click_status_bar
    xdotool key bracketright
    sleep 0.5
    # Klieg, then Spot again with its shadows ticked and unticked.
    click_in_panel Attributes 100 95
    click_status_bar
    xdotool key ctrl+s
    wait_until "Klieg without shadows is type 7" grep -q "^0 7 0$" "$file"
    click_in_panel Attributes 12 95
    click_in_panel Attributes 12 118
    click_in_panel Attributes 12 118
    shot "spot"
    click_in_panel Attributes 109 118
    wait_until "Color... opens the colour chooser" window_shown "Select Color"
    xdotool key alt+h ctrl+a
    xdotool type "#ff0000"
    xdotool key Return
    wait_until "OK closes the colour chooser" window_gone "Select Color"
    wait_until "the swatch turns red" colour_shown "#FF0000" 400
    type_into_panel Attributes 110 54 beam
    shot "light-red"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Ctrl+S writes the light red and renamed with its target" bash -c \
        "grep -q '^beam Target$' '$file' && grep -q '^0 255 0$' '$file' && grep -q '^0 6 0$' '$file'"
    grep -q "^0 7 0$" "$file" && fail "the light is still a Klieg"

    step "the crate: Bound, Curved, and its tracking"
    click_status_bar
    xdotool key KP_5
    wait_until "keypad 5 turns to the Top view" title_is "$frame" "Zentor - [DIRECTION: [Top] stage]"
    xdotool key shift+z
    sleep 1
    choose_item_type 4
    save_view "$scratch/curved.png"
    click_in_panel Attributes 80 227
    click_status_bar
    xdotool key ctrl+s
    wait_until "Bound is draw mode 2" grep -q "^2 2 4$" "$file"
    shot "crate-bound"
    click_in_panel Attributes 124 227
    click_in_panel Attributes 12 251
    wait_until "Normal turns the crate along its path" view_differs_from "$scratch/curved.png"
    shot "crate-normal"
    click_in_panel Attributes 12 287
    wait_until "Track-A-Target turns it to its target again" view_is "$scratch/curved.png"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Curved and Track-A-Target are written" grep -q "^2 3 4$" "$file"

    step "a path point's place and bias in the Info panel"
    local point
    point=$(path_point_shown)
    [[ -n "$point" ]] || fail "no path point shows in the Top view"
    # shellcheck disable=SC2086
    xdotool mousemove $point click 1
    sleep 1
    save_view "$scratch/points.png"
    shot "point-picked"
    type_into_panel Info 60 67 777
    wait_until "a typed X moves the point" view_differs_from "$scratch/points.png"
    type_into_panel Info 80 149 200
    shot "point-moved"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Ctrl+S writes the moved point with Alpha 180" bash -c \
        "grep -q '^777 ' '$file' && grep -q '^180 0 1$' '$file'"
    # J shows the lights' cones: the Spot's in its new colour (the panel shows no swatch now).
    xdotool key j
    wait_until "J draws the red light's cone" colour_shown "#FF0000" 300
    shot "red-cone"
    xdotool key F3
    wait_until "F3 opens the channel editor" window_shown "Direction Channel"
    shot "item-channel"
    local editor
    editor=$(windows_named "Direction Channel" | head -1)
    xdotool windowactivate "$editor" 2>/dev/null || true
    xdotool key alt+F4
    wait_until "the editor closes" window_gone "Direction Channel"
    # Opening the editor marked the scene changed.
    click_status_bar
    xdotool key ctrl+F4
    wait_until "the stage asks to be saved" question_shown
    local box
    box=$(windows_named "Zentor" | grep -v "^$frame\$" | head -1)
    wait_until "the question has the keyboard" focused "$box"
    xdotool key n
    wait_until "Ctrl+F4 closes the stage" pixel_is "$middle_x" "$middle_y" "$workspace"
}

start_display() {
    # -noreset: without it the server resets when its last client leaves (between the
    # passes), and a program connecting meanwhile is refused.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local deadline=$((SECONDS + kTimeout))
    until [[ -s "$scratch/display" ]]; do
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
        ((SECONDS < deadline)) || fail "Xvfb did not start in time"
        sleep 0.1
    done
    export DISPLAY=":$(head -1 "$scratch/display")"
    wait_until "the X server answers" display_answers
}

# The screen positions "x y" of the red point markers of the workspace in its upper third,
# rightmost first: the points of a model window's upper part.
red_markers_high() {
    local crop x0 y0
    crop=$(workspace_crop)
    x0=${crop#*+}
    y0=${x0#*+}
    x0=${x0%%+*}
    crop="${crop%%x*}x$((${crop#*x} / 3))"
    crop="${crop%%+*}+$x0+$y0"
    import -window root -crop "$crop" "$scratch/red.png" 2>/dev/null
    convert "$scratch/red.png" -depth 8 txt:- | grep -i "#FF0000" |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/p' |
        sort -k1,1nr -k2,2n | awk -v x0="$x0" -v y0="$y0" '{ print $1 + x0, $2 + y0 }'
}

# The point markers of the workspace below its middle, leftmost first.
red_markers_low() {
    local crop x0 y0 height
    crop=$(workspace_crop)
    x0=${crop#*+}
    y0=${x0#*+}
    x0=${x0%%+*}
    height=${crop#*x}
    height=${height%%+*}
    import -window root -crop "${crop%%x*}x$((height / 2))+$x0+$((y0 + height / 2))" \
        "$scratch/red.png" 2>/dev/null
    convert "$scratch/red.png" -depth 8 txt:- | grep -i "#FF0000" |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/p' |
        sort -k1,1n -k2,2n | awk -v x0="$x0" -v y0="$((y0 + height / 2))" '{ print $1 + x0, $2 + y0 }'
}

no_question_shown() {
    ! question_shown
}

# A drag with the left button from (x, y) by (dx, dy) in six steps.
drag_by() {
    local x=$1 y=$2 dx=$3 dy=$4 i
    xdotool mousemove "$x" "$y" mousedown 1
    for i in 1 2 3 4 5 6; do
        xdotool mousemove "$((x + dx * i / 6))" "$((y + dy * i / 6))"
        sleep 0.15
    done
    xdotool mouseup 1
}

# The view buttons of the button bar: skeletal, muscle and spine, at the bar's height. The
# skeletal and spine windows have them further right than the muscle window.
readonly kViewButtonsY=52
view_button_x() {
    case "$1" in
    skeletal-bar) echo 364 ;;
    spine-bar) echo 387 ;;
    muscle-bar-skeletal) echo 319 ;;
    muscle-bar-spine) echo 365 ;;
    spine-bar-muscle) echo 364 ;;
    spine-bar-skeletal) echo 341 ;;
    esac
}

# The muscle and spine windows from the skeletal window of the sample's stride: the body's
# muscle view on the same MDI child, a point of its upper part dragged at frame 10 and put
# back by Ctrl+Z, dragged again and scrubbed with - and +, F3's Muscle Channel, the left
# thigh's spine view asking to make the clicked point's spline the spine and bent by a Rotate
# drag, back to the skeletal window, and the scene saved and opened again with both motions
# there at frame 10.
check_muscle_window() {
    step "the muscle window on the walker's body"
    local name="C:${scratch//\//\\}\\$pass\\samples\\walk.cho"
    local action="$scratch/$pass/samples/Strider/action/stride.act"
    cp -r "$top/samples/walk.cho" "$top/samples/Strider" "$scratch/$pass/samples/"
    open_choreography "$name"
    wait_until "the sample opens" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    open_stride_at_frame_10
    # The figure opened anew has its body selected: the muscle view is on the body.
    xdotool mousemove "$(view_button_x skeletal-bar)" "$kViewButtonsY" click 1
    wait_until "the muscle view button turns the window" \
        title_is "$frame" "Zentor - [MUSCLE: [Front] body stride]"
    sleep 0.5
    wait_until "the body is drawn" workspace_settled
    shot "muscle-body"
    save_shapes "$scratch/body-rest.png"
    local x y
    read -r x y <<<"$(red_markers_high | head -1)"
    [[ -n "$x" ]] || fail "no point of the upper body in the muscle window"
    drag_by "$((x + 1))" "$((y + 1))" 40 20
    wait_until "the point follows the mouse" shapes_differ_from "$scratch/body-rest.png"
    wait_until "the dragged point is drawn" workspace_settled
    shot "muscle-point-dragged"
    click_status_bar
    xdotool key ctrl+z
    wait_until "Ctrl+Z puts the point back" shapes_are "$scratch/body-rest.png"

    step "the point dragged again and the frames scrubbed"
    drag_by "$((x + 1))" "$((y + 1))" 40 20
    wait_until "the point follows the mouse again" shapes_differ_from "$scratch/body-rest.png"
    wait_until "it is drawn" workspace_settled
    save_shapes "$scratch/body-keyed.png"
    click_status_bar
    xdotool key KP_Subtract
    wait_until "- steps back to frame 9, before the key" shapes_differ_from "$scratch/body-keyed.png"
    wait_until "frame 9 is drawn" workspace_settled
    xdotool key KP_Add
    wait_until "+ comes back to the key at frame 10" shapes_are "$scratch/body-keyed.png"
    xdotool key F3
    wait_until "F3 opens the muscle channel" window_shown "Muscle Channel"
    sleep 1
    shot "muscle-channel"
    xdotool windowactivate "$(windows_named "Muscle Channel" | head -1)" 2>/dev/null || true
    xdotool key alt+F4
    wait_until "Alt+F4 closes the channel editor" window_gone "Muscle Channel"

    step "the spine window on the left thigh"
    click_status_bar
    xdotool mousemove "$(view_button_x muscle-bar-skeletal)" "$kViewButtonsY" click 1
    wait_until "back in the skeletal window" \
        title_is "$frame" "Zentor - [SKELETAL: [strider] Front stride]"
    wait_until "the figure is drawn" workspace_settled
    click_status_bar
    # ] selects the next segment of the figure: the left thigh.
    xdotool key bracketright
    sleep 0.5
    xdotool mousemove "$(view_button_x spine-bar)" "$kViewButtonsY" click 1
    wait_until "the spine view button turns the window" \
        title_is "$frame" "Zentor - [SPINE: [Front] leftthigh stride]"
    wait_until "the thigh is drawn" workspace_settled
    shot "spine-thigh"
    save_shapes "$scratch/thigh-rest.png"
    read -r x y <<<"$(red_markers_low | head -1)"
    [[ -n "$x" ]] || fail "no point of the thigh in the spine window"
    xdotool mousemove "$((x + 1))" "$((y + 1))" click 1
    wait_until "a click on a model without a spine asks" question_shown
    shot "spine-question"
    xdotool key Return
    wait_until "Yes answers the question" no_question_shown
    click_status_bar
    xdotool key r
    sleep 0.5
    drag_by "$((x + 1))" "$((y + 1))" 0 -60
    wait_until "the rotate drag bends the thigh" shapes_differ_from "$scratch/thigh-rest.png"
    wait_until "the bent thigh is drawn" workspace_settled
    shot "spine-thigh-bent"

    step "back in the skeletal window, the scene saved and opened again"
    click_status_bar
    xdotool mousemove "$(view_button_x spine-bar-skeletal)" "$kViewButtonsY" click 1
    wait_until "the spine window turns back into the skeletal window" \
        title_is "$frame" "Zentor - [SKELETAL: [strider] Front stride]"
    wait_until "the figure is drawn with both motions" workspace_settled
    # [ selects the body again, as the window opened anew has it: the handles drawn alike.
    click_status_bar
    xdotool key bracketleft
    sleep 0.5
    wait_until "the body's branch is drawn selected" workspace_settled
    save_shapes "$scratch/both-motions.png"
    shot "skeletal-both-motions"
    click_status_bar
    xdotool key ctrl+s
    wait_until "Save writes the action with its muscles and spine" bash -c \
        "! cmp -s '$action' '$top/samples/Strider/action/stride.act'"
    grep -q 'muscle\\stride.mus' "$action" || fail "the saved action names no muscle file"
    open_choreography "$name"
    wait_until "the scene comes back with its skeletal window" \
        title_is "$frame" "Zentor - [SKELETAL: [strider] Front stride]"
    wait_until "the reopened window is drawn" workspace_settled
    shot "skeletal-reopened-both-motions"
    click_status_bar
    xdotool key KP_Subtract
    wait_until "- steps to frame 9" shapes_differ_from "$scratch/both-motions.png"
    xdotool key KP_Add
    wait_until "frame 10 shows both motions again" shapes_are "$scratch/both-motions.png"
    click_status_bar
    xdotool key ctrl+F4
    wait_until "Ctrl+F4 closes the skeletal window" title_is "$frame" "Zentor - [DIRECTION: [Camera] walk]"
    wait_until "the walker is drawn" colour_shown "#00FFFF" 100
    sleep 1
    click_status_bar
    xdotool key ctrl+F4
    if question_shown; then
        xdotool key n
    fi
    wait_until "the scene closes" no_question_shown
    # The checks after this one take the sample's stride as it comes.
    cp "$top/samples/Strider/action/stride.act" "$action"
    rm -rf "$scratch/$pass/samples/Strider/muscle" "$scratch/$pass/samples/Strider/spine"
    cp -r "$top/samples/Strider/muscle" "$top/samples/Strider/spine" "$scratch/$pass/samples/Strider/"
}

display_answers() {
    xprop -root >/dev/null 2>&1
}

wm_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$scratch/runtime"
# The desktop's opener stands in for the media player: it notes what it was given.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened.txt"\n' "$scratch" >"$scratch/bin/xdg-open"
chmod +x "$scratch/bin/xdg-open"
export PATH="$scratch/bin:$PATH"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

pass="setup"
start_display

pass="openbox"
openbox >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wait_until "openbox runs" wm_runs
start_program
wait_until "the frame starts maximized" bash -c \
    "xprop -id $frame _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT"
shot "frame"
check_preferences
check_render_settings
check_message_box
check_help
check_document_window
check_script_without_figures
check_character_window
check_character_panels
check_choreography_file
check_sample_render
check_skeletal_window
check_muscle_window
check_channel_editor
check_material_window
check_direction_commands
check_attribute_panel
check_dynamics
check_particles
check_movie_render
step "exit with Alt+F4"
exit_with_alt_f4

pass="no-window-manager"
stop "$wm_pid"
wm_pid=""
# The server is not reset between the passes, so the window manager's mark on the root
# window would outlive it.
xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
wait_until "openbox has gone" bash -c '! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
start_program
read_frame_geometry
# Nothing draws a title bar: the maximized frame's menu is at the top of the screen.
wait_until "the frame fills the screen from its top" bash -c \
    "xdotool getwindowgeometry --shell $frame | grep -qx 'Y=0'"
shot "frame"
check_preferences
check_message_box
check_help
step "exit with Alt+F4"
exit_with_alt_f4

echo "desktop check: every step passed; screenshots in $shots"
