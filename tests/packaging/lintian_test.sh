#!/usr/bin/env bash
# Debian's own package checker finds no error and no warning in the package.
# Pedantic and informational tags are shown beside a failure, to read, but
# do not fail the test.
source "$(dirname "$0")/packaging_test_lib.sh"

require_tool lintian
build_package

# Lintian exits 2 when it emits a tag of a severity named by --fail-on, and 1
# when it cannot check the package at all.
report=$(lintian --fail-on error,warning --pedantic --display-info "$package" 2>&1) ||
  fail "lintian $(lintian --version):
$report"
