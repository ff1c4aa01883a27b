#!/usr/bin/env bash
# Fetches the four TrueType fonts the editor embeds, at pinned versions, from the npm registry, checks them
# against pinned SHA-256 sums and puts them with their licence texts into resources/fonts/. Does nothing when
# they are already there and intact.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=resources/fonts
mkdir -p "$dest"

# name | npm package@version | path inside the package | sha256 | licence file inside the package
fonts=(
  "Roboto-Regular|@expo-google-fonts/roboto@0.4.3|400Regular/Roboto_400Regular.ttf|15256405ecb0d880678833a582760efad538ab2932318b52c8105b267d159459|LICENSE_FONT"
  "Montserrat-Medium|@expo-google-fonts/montserrat@0.4.2|500Medium/Montserrat_500Medium.ttf|cd161cba3a3cdcf68ad721920fcd164c87e7b7cc9e6bad510278c3fa378d91d2|LICENSE_FONT"
  "Abel-Regular|@expo-google-fonts/abel@0.4.0|400Regular/Abel_400Regular.ttf|8598fde76842471846dee0c335ed650c9071c89639e681c5681ba9c9a3e3ee9b|LICENSE_FONT"
  "forkawesome|fork-awesome@1.2.0|fonts/forkawesome-webfont.ttf|4f319287827e35f841069eb471c092eccf97d2f7830aa4d8bd7301ded418bf49|LICENSES"
)

intact() { [ -f "$1" ] && echo "$2  $1" | sha256sum --check --status; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${fonts[@]}"; do
  IFS='|' read -r name package path sum licence <<<"$entry"
  target="$dest/$name.ttf"
  intact "$target" "$sum" && continue
  if ! command -v npm >/dev/null; then
    echo "fetch-fonts: npm is needed to fetch $name" >&2
    exit 1
  fi
  (cd "$work" && npm pack --silent "$package" >/dev/null)
  tarball=$(ls "$work"/*.tgz)
  mkdir -p "$work/x"
  tar xzf "$tarball" -C "$work/x"
  cp "$work/x/package/$path" "$target.part"
  if ! intact "$target.part" "$sum"; then
    rm -f "$target.part"
    echo "fetch-fonts: $package/$path does not match its pinned checksum" >&2
    exit 1
  fi
  mv "$target.part" "$target"
  cp "$work/x/package/$licence" "$dest/$name.LICENSE.txt"
  rm -rf "$work/x" "$tarball"
done
