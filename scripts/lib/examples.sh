# What the runners of the examples share (sourced by scripts/check-examples and
# tests/package_check.sh):
#   example_normal               a filter: the text as compared (no CR, no blanks at line ends, no
#                                empty lines at the end)
#   example_option FILE NAME     the value of NAME= on the example's "check:" line, among its first
#                                ten lines (status, timeout, plain)
#   example_expected SOURCE LANG the expected output beside SOURCE: NAME.LANG.out where the text is
#                                in the user's language, else NAME.out; nothing when neither exists
example_normal() { tr -d '\r' | sed -e 's/[[:space:]]*$//' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }
example_option() { head -n 10 "$1" | tr -d '\r' | sed -n "s/.*check:.*\\b$2=\\([^ ]*\\).*/\\1/p" | head -n 1; }
example_expected() {
  local base=${1%.*}
  if [ -f "$base.$2.out" ]; then echo "$base.$2.out"; elif [ -f "$base.out" ]; then echo "$base.out"; fi
}
