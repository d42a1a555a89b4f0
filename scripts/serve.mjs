// `make serve`: the built web content for any browser, at the development address.
import { startContentServer } from "./content-server.mjs";

const { url } = await startContentServer({ port: 4194 });
console.log(`Serving Wenlo Journal at ${url}/ (Ctrl+C to stop)`);
