# Sourced by the test scripts that print one PASS or FAIL line per part. A part's checks call
# `fail` (the first failure of a part is the one reported) or the expect_* helpers; `failed` is 1
# once any part has failed.
failure=""
failed=0

fail() { [[ -n "$failure" ]] || failure="$1"; }
expect_line() { [[ "$2" == "$3" ]] || fail "$1: expected '$3', saw '$2'"; }
expect_text() {
    [[ "$2" == "$3" ]] || fail "$1: expected
$3
--- saw
$2"
}

# part NAME COMMAND [ARG...]: runs the command as part NAME and prints its line; `failure` keeps
# the reason afterwards.
part() {
    local name=$1
    shift
    failure=""
    "$@"
    if [[ -n "$failure" ]]; then
        echo "FAIL $name: $failure"
        failed=1
    else
        echo "PASS $name"
    fi
}
