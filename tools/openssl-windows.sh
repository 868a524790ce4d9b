#!/usr/bin/env bash
# Builds OpenSSL's libraries for Windows with the mingw-w64 cross compiler,
# from the source in Debian's own archive (main suite, signature checked by
# apt), into a cache folder outside the clone, keyed by the OpenSSL version
# and the compiler. A build that is there already is reused. Prints the
# folder that holds include/ and lib/.
#   tools/openssl-windows.sh
set -euo pipefail

cache="${XDG_CACHE_HOME:-$HOME/.cache}/tagwcl"
compiler_package=gcc-mingw-w64-x86-64-posix
cross_prefix=x86_64-w64-mingw32-
mkdir -p "$cache"

compiler_version=$(dpkg-query -W -f='${Version}' "$compiler_package")
compiler_key="mingw64-gcc-posix-${compiler_version//[^A-Za-z0-9.+-]/_}"

# Only one build at a time per cache, so parallel clones wait for each other.
exec 9>"$cache/openssl-windows.lock"
flock 9

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# apt with a deb-src entry of its own and its own lists, kept in the cache:
# the system's sources and package lists are not touched.
. /etc/os-release
cat >"$work/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main
LIST
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
apt_options=(-q -o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=-
             -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache"
             -o APT::Sandbox::User=root)

source_version=""
if apt-get "${apt_options[@]}" update >"$work/update.log" 2>&1; then
    source_version=$(apt-cache "${apt_options[@]}" showsrc --only-source openssl \
                     | sed -n 's/^Version: //p' | sort -V | tail -n 1)
fi
if [[ -z "$source_version" ]]; then
    # No archive to ask (offline): the newest build for this compiler serves.
    found=$(ls -d "$cache"/openssl-*-"$compiler_key" 2>/dev/null | sort -V | tail -n 1 || true)
    if [[ -n "$found" ]]; then
        echo "$found"
        exit 0
    fi
    cat "$work/update.log" >&2
    echo "openssl-windows: cannot look up OpenSSL's source in Debian's archive" >&2
    exit 1
fi

target="$cache/openssl-${source_version//[^A-Za-z0-9.+-]/_}-$compiler_key"
if [[ -f "$target/lib/libssl.a" && -f "$target/lib/libcrypto.a" ]]; then
    echo "$target"
    exit 0
fi

echo "openssl-windows: building OpenSSL $source_version for Windows into $target" >&2
(cd "$work" && apt-get "${apt_options[@]}" source --download-only "openssl=$source_version" >&2)
upstream=${source_version%-*}
upstream=${upstream#*:}
tarball=$(ls "$work"/openssl_"$upstream".orig.tar.* | grep -v '\.asc$')
tar -xf "$tarball" -C "$work"
staging="$target.partial"
rm -rf "$staging"
(
    cd "$work/openssl-$upstream"
    ./Configure mingw64 "--cross-compile-prefix=$cross_prefix" CC=gcc-posix no-shared no-tests \
        "--prefix=$staging" --libdir=lib >&2
    make -j "$(nproc)" build_libs >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
    make install_dev >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
)
rm -rf "$target"
mv "$staging" "$target"
echo "$target"
