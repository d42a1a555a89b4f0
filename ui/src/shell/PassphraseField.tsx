import { MAX_PASSPHRASE, MIN_PASSPHRASE } from "../vault/vaultCrypto";

/** A labelled passphrase input: a new one (with the length rule) or the current one. */
export function PassphraseField({
  label,
  value,
  onChange,
  kind,
  name,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  kind: "new" | "current";
  name?: string;
}) {
  return (
    <label>
      <span>{label}</span>
      <input
        type="password"
        name={name}
        required
        minLength={kind === "new" ? MIN_PASSPHRASE : 1}
        maxLength={MAX_PASSPHRASE}
        autocomplete={kind === "new" ? "new-password" : "current-password"}
        value={value}
        onInput={(event) => onChange(event.currentTarget.value)}
      />
    </label>
  );
}
