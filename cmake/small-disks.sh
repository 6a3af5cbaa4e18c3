#!/bin/sh
# The folders where the converter's run tests meet a full disk and a folder they cannot write:
#   small-disks.sh setup DIR     DIR/full: a filesystem of 1 MB (the test fills it);
#                                DIR/read-only: a filesystem mounted read-only
#   small-disks.sh cleanup DIR   unmounts them and removes DIR
# Mounting needs root. Without it DIR/read-only is a folder without write permission and
# DIR/full stays a plain folder, which the tests see by its size and skip.
set -u
dir="$2"
case "$1" in
setup)
  "$0" cleanup "$dir"
  mkdir -p "$dir/full" "$dir/read-only" || exit 1
  if mount -t tmpfs -o size=1m,mode=0777 talvena-full "$dir/full" 2>/dev/null &&
    mount -t tmpfs -o ro,size=64k talvena-read-only "$dir/read-only" 2>/dev/null; then
    echo "small-disks: mounted a 1 MB and a read-only filesystem in $dir"
  else
    chmod 0555 "$dir/read-only"
    echo "small-disks: cannot mount here (not root?): a folder without write permission only"
  fi
  ;;
cleanup)
  for folder in "$dir/full" "$dir/read-only"; do
    mountpoint -q "$folder" 2>/dev/null && umount -l "$folder"
  done
  [ -d "$dir/read-only" ] && chmod 0755 "$dir/read-only"
  rm -rf "$dir"
  ;;
*)
  echo "usage: small-disks.sh setup|cleanup DIR" >&2
  exit 2
  ;;
esac
exit 0
