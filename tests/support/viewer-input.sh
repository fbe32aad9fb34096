# Sourced by the scripts that drive a viewer on an X display with xdotool.
#
#   play_input_step COMMAND [ARG...]
#       plays one input line of a walk script (tests/backends/gl/viewer-walk.txt): key NAME,
#       wheel up|down, drag right|left X0 Y0 X1 Y1. False for any other command.

play_input_step() {
  local command=$1 a=${2:-} b=${3:-} c=${4:-} d=${5:-} e=${6:-} button
  case "$command" in
    key) xdotool key "$a" ;;
    wheel) xdotool click "$([ "$a" = up ] && echo 4 || echo 5)" ;;
    drag)
      button=$([ "$a" = right ] && echo 3 || echo 1)
      xdotool mousemove "$b" "$c"; sleep 0.3
      xdotool mousedown "$button"; sleep 0.3
      xdotool mousemove "$d" "$e"; sleep 0.3
      xdotool mouseup "$button"; sleep 0.3 ;;
    *) return 1 ;;
  esac
}
