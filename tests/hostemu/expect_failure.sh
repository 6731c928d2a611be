#!/bin/sh
# Runs a command that must fail (non-zero exit) and print a message that
# contains the given text: expect_failure.sh TEXT COMMAND...
# A sanitizer's report is never the expected failure.
text="$1"
shift
output=$("$@" 2>&1)
status=$?
echo "$output"
if [ "$status" -eq 0 ]; then
  echo "expected a failure, got exit status 0"
  exit 1
fi
case "$output" in
  *Sanitizer:*) echo "a sanitizer reported a fault"; exit 1 ;;
esac
case "$output" in
  *"$text"*) exit 0 ;;
  *) echo "expected the message to contain: $text"; exit 1 ;;
esac
