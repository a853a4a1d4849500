# Sourced by the build scripts: sets `jobs`, how many compile (and test) jobs run at once. Every core
# by default; LUMIVARE_JOBS chooses another number, fewer on a machine shared with others.
if [[ -n "${LUMIVARE_JOBS:-}" ]]; then
  if [[ ! "$LUMIVARE_JOBS" =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "LUMIVARE_JOBS=\"$LUMIVARE_JOBS\" is not a number of jobs (1 to 9999)" >&2
    exit 1
  fi
  jobs=$LUMIVARE_JOBS
else
  jobs=$(nproc)
fi
