#!/usr/bin/env bash
# Runs the suite on Debian 13 from a Debian 12 machine, in a Debian 13 root made with
# mmdebstrap, as root.
# Usage:
#   tools/debian13-check.sh                  CI=true ./check.sh in a clean clone of this commit,
#                                            in a new root that is removed afterwards
#   tools/debian13-check.sh --beside CMD..   the same, the root made while CMD runs on the host;
#                                            fails if either fails
#   tools/debian13-check.sh --make DIR       makes DIR a root with the test packages, and keeps it
#   tools/debian13-check.sh --root DIR       the suite as above, in the root DIR made before
#   tools/debian13-check.sh --run DIR CMD..  runs CMD inside the root DIR
# Exits with the suite's status (or CMD's). The mounts live in a mount namespace of this
# script's own and are undone before it ends; a root is removed only with nothing mounted in it.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
suite=debian13-check.sh
release=trixie
mirrors=(
    "deb http://deb.debian.org/debian $release main"
    "deb http://deb.debian.org/debian $release-updates main"
    "deb http://deb.debian.org/debian-security $release-security main"
)
# What the suite needs of the host inside the root, in the order they are mounted.
binds=(/proc /sys /dev /dev/pts /dev/shm)
# The packages' files are kept between runs, so a new root downloads only what changed.
apt_cache=${BLITZSTOPP_DEBIAN13_APT_CACHE:-/var/cache/blitzstopp/debian13-apt}
clone=/root/blitzstopp

say() { echo "$suite: $*" >&2; }

usage() {
    sed -n '4,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# Mount points in this mount namespace at or below the root, one a line.
mounts_under() {
    local root=$1
    # The fifth field is the mount point, with spaces and the like written as octal escapes.
    awk '{print $5}' /proc/self/mountinfo | while IFS= read -r point; do
        point=$(printf '%b' "$point")
        case "$point" in
        "$root" | "$root"/*) echo "$point" ;;
        esac
    done
}

# Removes a root, refusing while anything is mounted in it: a recursive delete would
# reach whatever is bound there, the host's /dev among them.
remove_root() {
    local root=$1 left
    left=$(mounts_under "$root")
    if [ -n "$left" ]; then
        say "not removing $root: still mounted there:"
        echo "$left" >&2
        return 1
    fi
    rm -rf --one-file-system -- "$root"
}

# Inside the script's own mount namespace: binds what the suite needs, runs the command
# chrooted, then ends what the command left running in the root and unmounts.
bound_root=
mounted=()
undo() {
    local pid i namespace
    namespace=$(readlink /proc/self/ns/mnt)
    # Only what this run started: its processes share this namespace.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/ns/mnt" 2>/dev/null)" = "$namespace" ] &&
            [ "$(readlink "$pid/root" 2>/dev/null)" = "$bound_root" ] &&
            kill -KILL "${pid#/proc/}" 2>/dev/null
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[$i]}" 2>/dev/null || umount --lazy "${mounted[$i]}" ||
            say "could not unmount ${mounted[$i]}"
    done
    mounted=()
}

bound() {
    bound_root=$1
    shift
    trap undo EXIT
    trap 'exit 130' INT TERM HUP
    local from
    for from in "${binds[@]}"; do
        mkdir -p "$bound_root$from"
        mount --bind "$from" "$bound_root$from"
        mounted+=("$bound_root$from")
    done
    if [ "${BLITZSTOPP_BIND_APT_CACHE:-}" = 1 ]; then
        mount --bind "$apt_cache" "$bound_root/var/cache/apt/archives"
        mounted+=("$bound_root/var/cache/apt/archives")
    fi
    local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        LANG=C.UTF-8 TERM="${TERM:-dumb}")
    [ -n "${CI:-}" ] && env+=(CI="$CI")
    local status=0
    chroot "$bound_root" /usr/bin/env -i "${env[@]}" "$@" || status=$?
    return "$status"
}

# Runs a command in the root through a fresh mount namespace, so no mount of ours is
# ever seen outside it, even if this script is killed.
inside() {
    unshare --mount --propagation private -- "$0" --bound "$@"
}

make_root() {
    local root=$1
    local started=$SECONDS
    # unsafe-io as Debian's build chroots have it: a root lost in a crash is made again.
    mmdebstrap --quiet --variant=apt --dpkgopt=force-unsafe-io \
        "$release" "$root" "${mirrors[@]}"
    say "root made in $((SECONDS - started)) s"
}

# A clean clone of this commit in the root, and the test packages its install-deps.sh names.
prepare() {
    local root=$1 commit
    commit=$(git -C "$project" rev-parse HEAD)
    if [ -n "$(git -C "$project" status --porcelain --untracked-files=no)" ]; then
        say "uncommitted changes are left out: the suite runs on $commit"
    fi
    remove_root "$root$clone"
    git clone --quiet --no-checkout "$project" "$root$clone"
    git -C "$root$clone" checkout --quiet --detach "$commit"
    local started=$SECONDS
    mkdir -p "$apt_cache"
    # One run at a time in the shared cache: apt does not wait for its lock there.
    local lock
    exec {lock}>"$apt_cache/.lock"
    flock "$lock"
    BLITZSTOPP_BIND_APT_CACHE=1 inside "$root" "$clone/tools/install-deps.sh" test </dev/null
    exec {lock}>&-
    say "test packages in $((SECONDS - started)) s"
}

run_suite() {
    local root=$1
    local started=$SECONDS status=0
    CI=true inside "$root" /bin/sh -c "cd $clone && exec ./check.sh" </dev/null || status=$?
    say "suite in $((SECONDS - started)) s, status $status"
    return "$status"
}

need_root() {
    [ "$(id -u)" -eq 0 ] || {
        say "runs as root (mmdebstrap, mount and chroot)"
        exit 2
    }
}

case "${1:-}" in
--bound)
    shift
    bound "$@"
    ;;
"" | --beside)
    need_root
    beside=()
    if [ "${1:-}" = --beside ]; then
        [ $# -ge 2 ] || usage
        shift
        beside=("$@")
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/debian13-check.XXXXXX")
    root=$work/root
    preparing=
    # The root goes at the end whatever happened, but never with anything still mounted in it.
    trap '[ -z "$preparing" ] || wait "$preparing"; remove_root "$work"' EXIT
    trap 'exit 130' INT TERM HUP
    if [ ${#beside[@]} -eq 0 ]; then
        make_root "$root"
        prepare "$root"
    else
        # Making the root mostly waits on dpkg, one package at a time; it overlaps the
        # command, which has the machine first.
        (renice -n 10 "$BASHPID" >/dev/null && make_root "$root" && prepare "$root") \
            >"$work/prepare.log" 2>&1 &
        preparing=$!
        status=0
        "${beside[@]}" || status=$?
        prepared=0
        wait "$preparing" || prepared=$?
        preparing=
        if [ "$prepared" -ne 0 ]; then
            tail -n 40 "$work/prepare.log" >&2
            say "the Debian 13 root could not be made"
            exit 1
        fi
        grep "^$suite:" "$work/prepare.log" >&2 || true
    fi
    run_suite "$root" || status=$?
    exit "${status:-0}"
    ;;
--make)
    [ $# -eq 2 ] || usage
    need_root
    root=$(realpath -m "$2")
    [ ! -e "$root" ] || {
        say "$root is there already"
        exit 2
    }
    make_root "$root"
    prepare "$root"
    ;;
--root)
    [ $# -eq 2 ] || usage
    need_root
    root=$(realpath "$2")
    prepare "$root"
    run_suite "$root"
    ;;
--run)
    [ $# -ge 3 ] || usage
    need_root
    root=$(realpath "$2")
    shift 2
    inside "$root" "$@"
    ;;
*)
    usage
    ;;
esac
