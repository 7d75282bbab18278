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

# qv_invoice_editor BINARY DIR OPENER_WAIT [held]: the real program at 1280 x 820 on a book of
# its own under DIR (home, data and settings there), with a stored Draft invoice's editor open:
# one line, "TMT Steel Rod 12 mm Fe-500D", with no HSN/SAC code. The desktop's opener is a
# stand-in that gives up with status 3 after OPENER_WAIT seconds, as one without an SMS or PDF
# application does; with "held", a link (sms:, mailto:, ...) gives up only once DIR/release
# exists. The program is started once to make the book, which then gets the invoice, and again.
# Sets qv_pid, qv_wid and qv_book; fails with a message when a step does.
qv_invoice_editor() {
  local bin=$1 dir=$2 wait=$3 held=${4:-} today
  mkdir -p "$dir/home" "$dir/data" "$dir/bin"
  if [ "$held" = held ]; then
    printf '#!/bin/sh\ncase "$1" in\n  *:*) while [ ! -e "%s/release" ]; do sleep 0.1; done ;;\n  *) sleep %s ;;\nesac\nexit 3\n' \
      "$dir" "$wait" > "$dir/bin/xdg-open"
  else
    printf '#!/bin/sh\nsleep %s\nexit 3\n' "$wait" > "$dir/bin/xdg-open"
  fi
  chmod +x "$dir/bin/xdg-open"
  qv_start_in "$bin" "$dir" || return 1
  scripts/x11_close_window "$qv_wid"
  wait "$qv_pid" || true
  qv_pid=
  qv_book=$(find "$dir/data" -name quorvanest.db | head -n 1)
  [ -n "$qv_book" ] || { echo "the program made no book under $dir/data" >&2; return 1; }
  today=$(date +%Y-%m-%d)
  sqlite3 "$qv_book" <<SQL
BEGIN;
INSERT INTO customers (id, name, phone, city) VALUES (1, 'Acme Traders Private Limited', '9876543210', 'Mumbai');
INSERT INTO invoices (id, invoice_no, invoice_date, due_date, customer_id, customer_name, customer_state_code,
  customer_state_name, place_of_supply, inter_state, status, taxable_total, cgst_total, sgst_total, igst_total,
  grand_total) VALUES
  (1, 'INV-0001', '$today', '$today', 1, 'Acme Traders Private Limited', '27', 'Maharashtra', '27-Maharashtra', 0,
   'Draft', 18500, 462.5, 462.5, 0, 19425);
INSERT INTO invoice_items (invoice_id, description, hsn_sac, quantity, unit, unit_price, gst_rate,
  taxable_amount, cgst, sgst, igst, line_total, sort_order) VALUES
  (1, 'TMT Steel Rod 12 mm Fe-500D', '', 50, 'Kg', 370, 5, 18500, 462.5, 462.5, 0, 19425, 0);
COMMIT;
SQL
  qv_start_in "$bin" "$dir" || return 1
  xdotool mousemove --window "$qv_wid" 105 184 click 1  # Sales invoices
  qv_park
  sleep 0.5
  xdotool mousemove --window "$qv_wid" 1137 252 click 1  # the first row's "Edit invoice"
  qv_park
  sleep 0.6
}

# qv_start_in BINARY DIR: starts the program on DIR's book, its stand-ins first in PATH, and waits
# for its first dark frame at 1280 x 820. Sets qv_pid and qv_wid.
qv_start_in() {
  local bin=$1 dir=$2
  PATH="$dir/bin:$PATH" HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/home/.config" "$bin" &
  qv_pid=$!
  qv_wid=$(qv_wait_window "$qv_pid") || { echo "the window did not appear" >&2; return 1; }
  xdotool windowsize "$qv_wid" 1280 820
  sleep 0.5
  qv_wait_pixel "$qv_wid" 700 815 "10,17,30" "$dir/first.png" || { echo "no dark frame" >&2; return 1; }
}

# qv_park: the pointer to the window's foot, over nothing that answers it (qv_wid's window).
qv_park() { xdotool mousemove --window "$qv_wid" 640 817; }

# qv_click X Y: a press in qv_wid's window held over a frame or two.
qv_click() {
  xdotool mousemove --window "$qv_wid" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}

# qv_row_actions_x FILE: the left edge of the first list row's actions in qv_wid's window at
# 1280 x 820, by their outline's colour in the row's band (10 s at most, while the list comes
# up); FILE takes the screenshots.
qv_row_actions_x() {
  local box
  for _ in $(seq 1 50); do
    if import -window "$qv_wid" "$1" 2>/dev/null; then
      box=$("$qv_im" "$1" -crop 1056x30+224+237 +repage -fill black +opaque "rgb(37,51,73)" -fill white \
        -opaque "rgb(37,51,73)" -format '%@' info: 2>/dev/null || true)
      if [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ]; then
        echo $((BASH_REMATCH[3] + 224))
        return 0
      fi
    fi
    sleep 0.2
  done
  return 1
}

# qv_differs A B GEOMETRY: whether the two pictures differ in that area.
qv_differs() {
  [ "$("$qv_im" "$1" "$2" -crop "$3" +repage -compose difference -composite -threshold 0 \
    -format '%[fx:mean>0]' info: | head -c 1)" = 1 ]
}

# qv_end_with_sigterm PID: sends SIGTERM and sets qv_status to the exit status once the program
# ends, or to "" when it still runs 10 s later (it is then killed).
qv_end_with_sigterm() {
  local pid=$1
  qv_status=
  kill -TERM "$pid"
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      qv_status=0
      wait "$pid" || qv_status=$?
      return 0
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
