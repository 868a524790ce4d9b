#!/usr/bin/env bash
# Source rules that the compiler does not check:
# only lib/platform includes system headers, POSIX or Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

system_headers='<(sys/[a-z_]+|unistd|fcntl|dlfcn|termios|signal|netdb|poll|pthread|arpa/[a-z_]+|netinet/[a-z_]+)\.h>|<csignal>'
# The Windows interfaces and the Windows run-time's own headers (its sys/
# ones are matched above), in any letter case, as Windows finds them.
windows_headers='<(windows|winsock2?|ws2tcpip|ws2def|mswsock|winbase|windef|winnt|winuser|wincon|wincrypt|winerror|winternl|iphlpapi|shellapi|shlobj|objbase|io|direct|conio|process|share|dos|mbctype|crtdbg)\.h>'
status=0
while IFS= read -r line; do
    echo "system header outside lib/platform: $line"
    status=1
done < <({
    grep -rnE "#include *($system_headers)" lib client --include='*.h' --include='*.cpp'
    grep -rniE "#include *$windows_headers" lib client --include='*.h' --include='*.cpp'
} | grep -v '^lib/platform/' || true)
exit $status
