// The vault worker: it owns the vault's database connection and does all sealing, opening and
// storing away from the page's main thread.
import { serveVault, type MessageEnd } from "./vaultPort";
import { openVaultDatabase } from "./vaultDatabase";
import { VaultStore } from "./vaultStore";

serveVault(self as unknown as MessageEnd, async (kind) => new VaultStore(await openVaultDatabase(kind), kind));
