#!/usr/bin/env bash
# The program's environment checks on the real Win32 platform (env_check.exe): the version
# class and the administrator check on the Windows versions the prefix pretends to be, and
# the single-instance lock seen by a second process while the first holds it.
. "$(dirname "$0")/../wine.sh"
wine_prefix "env-checks-$BV_WIDTH"
exe=$BV_EXE_DIR/tests/windows/env_checks/env_check.exe

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# NT 4.0 is classed with Windows 95 (the platform is not looked at); Wine without a manifest
# reports 6.2 for win10: still class 3, as Vista to 11 are.
for row in "nt40 4.0 0" "win2k 5.0 2" "winxp 5.1 3" "win10 6.2 3"; do
  read -r version expected_version expected_class <<<"$row"
  wine_version "$version"
  out=$(wine_run "$exe" class 2>&1 | tr -d '\r')
  echo "$version: $(echo "$out" | tr '\n' ' ')"
  got_version=$(sed -n 's/^VERSION //p' <<<"$out")
  got_class=$(sed -n 's/^CLASS //p' <<<"$out")
  got_admin=$(sed -n 's/^ADMIN //p' <<<"$out")
  [ "$got_version" = "$expected_version" ] && [ "$got_class" = "$expected_class" ] \
    && check_pass "$version: version $got_version is class $got_class" \
    || check_fail "$version: expected version $expected_version class $expected_class, got '$out'"
  # Wine's user belongs to the Administrators group: the access check on the real token admits it.
  [ "$got_admin" = 1 ] && check_pass "$version: the access check admits Wine's administrator" \
    || check_fail "$version: IsUserAdministrator answered '$got_admin'"
done

stop=$BV_ARTIFACTS/stop
first_out=$BV_ARTIFACTS/first.out
rm -f "$stop"
timeout 120 "$WINE" "$exe" instance "$(windows_path "$stop")" >"$first_out" 2>&1 &
first=$!
for _ in $(seq 1 600); do
  grep -q '^READY' "$first_out" 2>/dev/null && break
  kill -0 $first 2>/dev/null || break
  sleep 0.1
done
grep -q '^INSTANCE 0' "$first_out" && grep -q '^READY' "$first_out" \
  && check_pass "the first instance takes the lock" \
  || check_fail "first instance: $(tr -d '\r' <"$first_out")"

second=$(wine_run "$exe" instance 2>&1 | tr -d '\r')
[ "$second" = "INSTANCE -62" ] && check_pass "a second process gets ERR_INSTANCE_EXISTS while the first runs" \
  || check_fail "second instance while the first runs: '$second'"

touch "$stop"
wait $first
after=$(wine_run "$exe" instance 2>&1 | tr -d '\r')
[ "$after" = "INSTANCE 0" ] && check_pass "the lock ends with the first process" \
  || check_fail "instance after the first ended: '$after'"

wine_stop
exit 0
