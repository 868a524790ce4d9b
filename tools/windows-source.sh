# Sourced by the scripts that build a library for Windows with the mingw-w64
# cross compiler from the source in Debian's own archive (main suite,
# signature checked by apt): a cache folder outside the clone, one build at a
# time, apt with a deb-src list and package lists of its own kept in the
# cache, and each build kept in a folder keyed by the source version and the
# compiler, reused when it is there.
#
#   windows_library PACKAGE NAME CHECK_FILE BUILD_FUNCTION
# prints the folder that holds include/ and lib/ for NAME, built from Debian's
# source package PACKAGE when CHECK_FILE (relative to that folder) is missing:
# BUILD_FUNCTION is called in the unpacked source with the folder to install
# into (its stdout goes to stderr).

cache="${XDG_CACHE_HOME:-$HOME/.cache}/tagwcl"
compiler_package=gcc-mingw-w64-x86-64-posix
cross_prefix=x86_64-w64-mingw32-
mkdir -p "$cache"

compiler_version=$(dpkg-query -W -f='${Version}' "$compiler_package")
compiler_key="mingw64-gcc-posix-${compiler_version//[^A-Za-z0-9.+-]/_}"

# One build at a time per cache: parallel clones wait for each other, and the
# apt lists in the cache are shared by every library's script.
exec 9>"$cache/windows-build.lock"
flock 9

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. /etc/os-release
cat >"$work/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main
LIST
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
apt_options=(-q -o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=-
             -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache"
             -o APT::Sandbox::User=root)
apt_updated=""

windows_library() {
    local package=$1 name=$2 check_file=$3 build=$4
    if [[ -z "$apt_updated" ]]; then
        apt_updated=no
        apt-get "${apt_options[@]}" update >"$work/update.log" 2>&1 && apt_updated=yes
    fi
    local source_version=""
    if [[ "$apt_updated" == yes ]]; then
        source_version=$(apt-cache "${apt_options[@]}" showsrc --only-source "$package" \
                         | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    fi
    if [[ -z "$source_version" ]]; then
        # No archive to ask (offline): the newest build for this compiler serves.
        local found
        found=$(ls -d "$cache/$name"-*-"$compiler_key" 2>/dev/null | sort -V | tail -n 1 || true)
        if [[ -n "$found" && -f "$found/$check_file" ]]; then
            echo "$found"
            return 0
        fi
        cat "$work/update.log" >&2
        echo "$name-windows: cannot look up $package's source in Debian's archive" >&2
        return 1
    fi

    local target="$cache/$name-${source_version//[^A-Za-z0-9.+-]/_}-$compiler_key"
    if [[ -f "$target/$check_file" ]]; then
        echo "$target"
        return 0
    fi

    echo "$name-windows: building $package $source_version for Windows into $target" >&2
    local unpack="$work/$package"
    mkdir -p "$unpack"
    (cd "$unpack" && apt-get "${apt_options[@]}" source --download-only "$package=$source_version" >&2)
    local tarball
    tarball=$(ls "$unpack"/*.orig.tar.* | grep -v '\.asc$')
    mkdir -p "$unpack/source"
    tar -xf "$tarball" -C "$unpack/source" --strip-components=1
    local staging="$target.partial"
    rm -rf "$staging"
    (cd "$unpack/source" && "$build" "$staging" >&2)
    rm -rf "$target"
    mv "$staging" "$target"
    echo "$target"
}
