# For the scripts that run inside Xvfb (sourced). find_window PATTERN prints the
# first visible window whose name matches, waiting up to 30 s; it gives up early
# once the game ($pid) has ended.
find_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
