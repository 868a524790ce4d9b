#!/usr/bin/env bash
# Source rules that the compiler does not check:
# only lib/platform includes system headers.
set -euo pipefail
cd "$(dirname "$0")/.."

system_headers='<(sys/[a-z_]+|unistd|fcntl|dlfcn|termios|signal|netdb|poll|pthread|arpa/[a-z_]+|netinet/[a-z_]+)\.h>|<csignal>'
status=0
while IFS= read -r line; do
    echo "system header outside lib/platform: $line"
    status=1
done < <(grep -rnE "#include *$system_headers" lib client --include='*.h' --include='*.cpp' \
            | grep -v '^lib/platform/' || true)
exit $status
