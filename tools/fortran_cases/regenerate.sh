#!/bin/sh
# Regenerates the reference tables in tests/data/fortran with gfortran.
# Run from anywhere: tools/fortran_cases/regenerate.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../tests/data/fortran"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gfortran -std=f2018 -Wall -ffree-line-length-none -o "$work/gen_cases" "$here/gen_cases.f90"
mkdir -p "$out"
"$work/gen_cases" "$here" "$out"
