# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/deps.sh, scripts/build-cross.sh and scripts/check-reproducible.sh: the
# other CPUs Spirelle is built for, by Debian's name, with the GNU triplet of their cross
# compilers, the processor CMake names, and QEMU's name for its emulator; and those whose GL,
# GLU and GLUT (multi-arch -dev packages) can be installed beside amd64's, so that the viewer
# itself is built for them. s390x's, ppc64el's and riscv64's cannot.
# shellcheck disable=SC2034  # the tables are read by the scripts that source this one
architectures=(arm64 armhf ppc64el riscv64 s390x)
declare -A triple=([arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf
  [ppc64el]=powerpc64le-linux-gnu [riscv64]=riscv64-linux-gnu
  [s390x]=s390x-linux-gnu)
declare -A processor=([arm64]=aarch64 [armhf]=armv7l [ppc64el]=ppc64le [riscv64]=riscv64
  [s390x]=s390x)
declare -A qemu=([arm64]=aarch64 [armhf]=arm [ppc64el]=ppc64le [riscv64]=riscv64 [s390x]=s390x)
declare -A has_viewer=([arm64]=1 [armhf]=1)

# cross_options ARCH gcc|clang ON|OFF DEPS: the CMake options that the cross preset is
# configured with for ARCH, with the viewer or without, GoogleTest's prefix being DEPS; one a
# line, to be read with mapfile.
cross_options() {
  local arch=$1 compiler=$2 viewer=$3 deps=$4 target=${triple[$1]}
  if [ "$compiler" = gcc ]; then
    echo "-DCMAKE_CXX_COMPILER=$target-g++"
  else
    echo "-DCMAKE_CXX_COMPILER=clang++"
    echo "-DCMAKE_CXX_COMPILER_TARGET=$target"
  fi
  # Libraries and headers come from these folders alone; with the viewer, also from the
  # architecture's multi-arch folders under / (found through its pkg-config files, below).
  local roots="$deps;/usr/$target"
  [ "$viewer" = OFF ] || roots+=";/"
  echo "-DCMAKE_FIND_ROOT_PATH=$roots"
  echo "-DCMAKE_SYSTEM_PROCESSOR=${processor[$arch]}"
  echo "-DSPIRELLE_VIEWER=$viewer"
  echo "-DCMAKE_PREFIX_PATH=$deps"
  echo "-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-${qemu[$arch]}-static;-L;/usr/$target"
}

# cross_pkg_config ARCH: the folders of ARCH's own pkg-config files, for PKG_CONFIG_LIBDIR
# while its viewer is configured.
cross_pkg_config() {
  echo "/usr/lib/${triple[$1]}/pkgconfig:/usr/share/pkgconfig"
}
