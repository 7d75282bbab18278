# Helpers for the scripts that run the real program under Xvfb (smoke, screenshot); sourced.

# ImageMagick's own convert (a wrapper of the same name may stand earlier in PATH).
qv_im=/usr/bin/convert
[ -x "$qv_im" ] || qv_im=convert

# qv_wait_window PID: prints the id of the program's window once it is mapped (60 s at most:
# a loaded machine may take long to start the software renderer).
qv_wait_window() {
  local pid=$1 wid
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || return 1
    wid=$(xdotool search --onlyvisible --class '^Quorvanest$' 2>/dev/null | head -n 1 || true)
    if [ -n "$wid" ]; then
      echo "$wid"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# qv_window_at WID: prints "X Y", the window's place on the screen.
qv_window_at() {
  local X Y WINDOW WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}

# qv_pixel FILE X Y: the pixel's colour as "r,g,b".
qv_pixel() {
  "$qv_im" "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

# qv_wait_pixel WID X Y RGB FILE: screenshots the window into FILE until the pixel has the
# colour (5 s at most; the first frames may still be on their way).
qv_wait_pixel() {
  local wid=$1 x=$2 y=$3 want=$4 file=$5
  for _ in $(seq 1 50); do
    import -window "$wid" "$file" 2>/dev/null && [ "$(qv_pixel "$file" "$x" "$y")" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}

# qv_cpu_ticks PID: user + system time of the process in clock ticks.
qv_cpu_ticks() {
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# qv_drag WID X1 Y1 X2 Y2: drags with the left button from one place to another at a hand's
# pace, so that frames see the button held while the pointer moves even when every frame is
# slow (a drag delivered at once ends in the frame that sees it start).
qv_drag() {
  local wid=$1 x1=$2 y1=$3 x2=$4 y2=$5 step
  xdotool mousemove --window "$wid" "$x1" "$y1" mousedown 1
  sleep 0.2
  for step in 1 2 3 4; do
    xdotool mousemove --window "$wid" $((x1 + (x2 - x1) * step / 4)) $((y1 + (y2 - y1) * step / 4))
    sleep 0.2
  done
  xdotool mouseup 1
}

# qv_fill_centre WID RGB: prints "X Y", the middle of the area of that exact colour in the
# window (a button found by its fill); fails when there is none on screen.
qv_fill_centre() {
  local wid=$1 rgb=$2 shot box
  shot=$(mktemp --suffix=.png)
  import -window "$wid" "$shot"
  box=$("$qv_im" "$shot" -fill black +opaque "rgb($rgb)" -fill white -opaque "rgb($rgb)" -format '%@' info:)
  rm -f "$shot"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))"
}

# qv_row_button_x WID X Y N: the middle x of the N-th button of a row of small buttons at Y, found
# by the fill at X (one of them) along the line 6 points above Y; prints nothing when there is no
# N-th.
qv_row_button_x() {
  local wid=$1 x=$2 y=$3 n=$4 shot fill width
  shot=$(mktemp --suffix=.png)
  import -window "$wid" "$shot"
  fill=$(qv_pixel "$shot" "$x" $((y - 6)))
  width=$("$qv_im" "$shot" -format '%w' info:)
  "$qv_im" "$shot" -crop "${width}x1+0+$((y - 6))" txt:- | grep -o '^[0-9]*,0: ([0-9,]*)' |
    sed 's/,0: (/ /; s/)//' |
    awk -v want="$fill" -v n="$n" '{ on = ($2 == want) } on && !was { k++; start = $1 } !on && was && k == n && !mid { mid = int((start + $1) / 2) } { was = on } END { if (mid) print mid }'
  rm -f "$shot"
}
